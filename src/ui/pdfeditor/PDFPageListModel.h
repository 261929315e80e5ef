#pragma once

#include "ui/pdfeditor/PDFPageTileLook.h"

#include <QAbstractListModel>
#include <QUuid>

namespace kelvane {

class PDFEditorViewModel;

// The page grid's rows: one per page of the document, in order, then the add-page tile.
class PDFPageListModel : public QAbstractListModel {
    Q_OBJECT
public:
    enum Role {
        PageIdRole = Qt::UserRole + 1,
        IsAddTileRole,
        // The page's PDFEditorPageItem and its PDFPageTileLook, for painting.
        PageRole,
        LookRole,
    };

    explicit PDFPageListModel(PDFEditorViewModel& document, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    bool isAddTile(const QModelIndex& index) const;
    QModelIndex indexOfPage(const QUuid& id) const;
    PDFEditorViewModel& document() const { return m_document; }

private:
    void pagesChanged();
    void refreshStates();
    QList<QUuid> pageIds() const;

    PDFEditorViewModel& m_document;
    QList<QUuid> m_ids;
};

} // namespace kelvane
