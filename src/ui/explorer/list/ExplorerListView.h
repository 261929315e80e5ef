#pragma once

#include "ui/explorer/ExplorerViewSupport.h"
#include "ui/explorer/list/ExplorerRowDelegate.h"

#include <QPersistentModelIndex>
#include <QPoint>
#include <QTreeView>

#include <optional>

namespace kelvane {

class AppSettings;
class ExplorerListHeader;
class ExplorerListModel;
class FinderExplorerViewModel;
class RenameEditors;

// The explorer's list view: the visible items as rows under the pinned column header, flat or in
// group sections with a tri-state check box each, striped per run and padded with empty striped
// rows up to 24 positions. Clicks select through the explorer model (Qt's own selection is off),
// a double-click opens, a drag carries the row's own file, and files dropped on the list are
// copied into the shown folder. Navigation keys are left to the window, which hands them to the
// explorer model.
class ExplorerListView : public QTreeView {
    Q_OBJECT
public:
    explicit ExplorerListView(FinderExplorerViewModel& model, QWidget* parent = nullptr);
    ~ExplorerListView() override;

    ExplorerListModel* listModel() const { return m_listModel; }
    ExplorerListHeader* listHeader() const { return m_header; }
    ExplorerRowDelegate* rowDelegate() const { return m_delegate; }

    // The width rows and header span.
    double contentWidth() const;
    // The empty striped rows painted after the items.
    int fillerCount() const;
    int rowPitch() const;

protected:
    void drawRow(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void dataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight,
                     const QList<int>& roles = QList<int>()) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    // A click on a row: focus, range anchor and selection by the modifiers.
    void clickRow(const TreeFileNode& node, Qt::KeyboardModifiers modifiers);
    void applyWidths();
    int nameColumn() const;
    void paintSectionHeader(QPainter* painter, const QRect& rect, const QModelIndex& index) const;
    QRect checkBoxRect(const QRect& rowRect) const;
    QRect rowBackground(const QRect& rowRect) const;

    FinderExplorerViewModel& m_model;
    AppSettings& m_settings;
    ExplorerListModel* m_listModel = nullptr;
    ExplorerListHeader* m_header = nullptr;
    ExplorerRowDelegate* m_delegate = nullptr;
    RenameEditors* m_renameEditors = nullptr;
    PressedItem m_press;
    int m_savedScroll = 0;
};

} // namespace kelvane
