#pragma once

#include "core/explorer/columns/ListColumns.h"

#include <QHeaderView>
#include <QPoint>

#include <optional>

class QMenu;

namespace kelvane {

class AppSettings;
class FinderExplorerViewModel;

// The list's column header: one cell per id of the column order. A click sorts (sortable
// columns only), the grip at a cell's right edge resizes within the column's limits and fits the
// column on a double-click, a cell dragged onto another takes its place, and the context menu
// shows and hides columns. Order and widths live in the settings, sorting and the dragged column
// in the explorer model.
class ExplorerListHeader : public QHeaderView {
    Q_OBJECT
public:
    static constexpr int kHeight = 23;
    static constexpr int kGripHalfWidth = 5;
    static constexpr int kDragThreshold = 10;
    static constexpr auto kColumnMime = "text/plain";

    ExplorerListHeader(FinderExplorerViewModel& model, QWidget* parent = nullptr);

    // Widths from the settings, in the current order.
    void applyWidths();
    // The column whose right-edge grip is at `x` (viewport coordinates), else -1.
    int gripAt(int x) const;
    // Fits the column to its widest text, within its limits.
    void autoFit(const QString& columnId);
    // The context menu of the header, built afresh.
    QMenu* buildMenu(QWidget* parent);

protected:
    void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override;
    void paintEvent(QPaintEvent* event) override;
    QSize sizeHint() const override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    QString columnAt(int logical) const;
    void startColumnDrag(int logical);
    void enterColumn(const QString& target);

    FinderExplorerViewModel& m_model;
    AppSettings& m_settings;
    // A press on a cell: where, and whether it turned into a resize or a column drag.
    struct Press {
        QPoint origin;
        int logical = -1;
        std::optional<ColumnResizeDrag> resize;
        QString resizeColumn;
        bool resizing = false;
        bool dragged = false;
    };
    std::optional<Press> m_press;
    QString m_enteredColumn;
};

} // namespace kelvane
