#pragma once

#include <QColor>
#include <QStyledItemDelegate>

#include <functional>
#include <memory>

namespace kelvane {

class AppSettings;
class TreeFileNode;
using TreeFileNodePtr = std::shared_ptr<TreeFileNode>;

// Paints the cells of the explorer list's item rows, one column id at a time: the name cell with
// its indent, disclosure, icon and name; sizes, kinds and dates fitted to the column's width;
// tags, pixel size and last-opened dates. Row backgrounds and section headers are painted by the
// view. Opens the inline rename editor on the name cell of a row that is renaming.
class ExplorerRowDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    // Makes the rename field of a row; the view hands in the explorer's shared field.
    using RenameEditorFactory = std::function<QWidget*(const TreeFileNodePtr& node, double fontSize, QWidget* parent)>;

    ExplorerRowDelegate(AppSettings& settings, QObject* parent = nullptr);

    void setRenameEditorFactory(RenameEditorFactory factory) { m_renameEditor = std::move(factory); }

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override;
    void setEditorData(QWidget*, const QModelIndex&) const override {}
    void setModelData(QWidget*, QAbstractItemModel*, const QModelIndex&) const override {}
    void updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                              const QModelIndex& index) const override;

    // The rename field for the item at `index` while it is renaming, else null.
    static QWidget* renameFieldFor(const RenameEditorFactory& factory, QWidget* parent, const QModelIndex& index,
                                   double fontSize);
    // The row's height: the font size plus the padding, at least 22 points.
    static int rowHeight(double fontSize, double padding);
    // Where the disclosure of a folder row sits in its name cell.
    QRect disclosureRect(const QRect& nameCell, int depth) const;
    // The colours rows share.
    static QColor selectionColor();
    static QColor stripeColor(const QPalette& palette);
    static QColor secondaryTextColor(const QPalette& palette);

private:
    void paintName(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index,
                   bool selected) const;
    QRect nameTextRect(const QRect& cell, int depth) const;

    AppSettings& m_settings;
    RenameEditorFactory m_renameEditor;
};

} // namespace kelvane
