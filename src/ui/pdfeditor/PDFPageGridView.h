#pragma once

#include "ui/pdfeditor/PDFPageTilePainter.h"

#include <QListView>
#include <QPointer>
#include <QUuid>

#include <functional>
#include <optional>

class QDrag;

namespace kelvane {

class PDFEditorViewModel;
class PDFPageListModel;
class PDFPageTileDelegate;

// The editor's page grid: tiles in an adaptive grid, live drag reordering (one undo step per
// drag), files dropped from outside inserted before the tile under them or at the end.
class PDFPageGridView : public QListView {
    Q_OBJECT
public:
    explicit PDFPageGridView(PDFEditorViewModel& document, QWidget* parent = nullptr);

    PDFPageListModel* pageModel() const { return m_model; }

    // What a click can hit on a tile: the tile itself, one of its buttons, or on the add tile
    // its box or its blank-page button.
    enum class TilePart { tile, rotate, duplicate, toggle, addBox, blankPage };
    // Does what a click on that part of the tile at `index` does; keys and assistive tools come
    // here too.
    void press(const QModelIndex& index, TilePart part);
    // Runs a page drag; the default runs the platform's drag. Tests replace it.
    std::function<void(QDrag*)> runDrag;

    // Columns 158 to 196 points wide, as many as fit `width`.
    static int columnWidth(int width);
    // Where a drag enters the editor, the grid or around it: one of its own pages moves, files
    // from outside are copied in, anything else is refused.
    static void enterDrag(PDFEditorViewModel& document, QDragEnterEvent* event);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    bool viewportEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void startDrag(Qt::DropActions supportedActions) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    std::optional<QUuid> pageAt(const QPoint& pos) const;
    bool isAddTileAt(const QPoint& pos) const;
    void updateHover(const QPoint& pos);
    void clickAt(const QPoint& pos);
    // The hover button under `pos`, if the tile there shows its buttons.
    std::optional<PDFPageTilePainter::ButtonRect> buttonAt(const QPoint& pos) const;
    void relayout();
    // Keeps the current tile across the model's resets.
    void rememberCurrent();
    void restoreCurrent();

    PDFEditorViewModel& m_document;
    PDFPageListModel* m_model;
    PDFPageTileDelegate* m_delegate;
    std::optional<QPoint> m_pressPos;
    bool m_dragStarted = false;
    std::optional<QUuid> m_currentPage;
    bool m_currentWasAddTile = false;
    bool m_resetting = false;
};

} // namespace kelvane
