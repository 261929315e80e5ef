#pragma once

#include <QWidget>

namespace kelvane {

class ScreenshotPreview;

// The working image fitted into the window with the marks over it, the crop dimming and the
// eyedropper's loupe. Drags draw the selected tool's mark or the crop; with the eyedropper on
// they sample colours and a release picks one.
class MarkupCanvas : public QWidget {
    Q_OBJECT
public:
    explicit MarkupCanvas(ScreenshotPreview& preview, QWidget* parent = nullptr);

    // Where the image is shown, in this widget's coordinates.
    QRectF imageRect() const;

    // The drag handler, in the image area's coordinates (origin at the image's top left).
    void dragChanged(QPointF start, QPointF current);
    void dragEnded(QPointF end);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    void paintLoupe(QPainter& painter, const QRectF& image) const;
    // The crosshair, or busy while the whole picture is still being read.
    Qt::CursorShape eyedropperCursor() const;

    ScreenshotPreview& m_preview;
    std::optional<QPointF> m_dragStart;
};

} // namespace kelvane
