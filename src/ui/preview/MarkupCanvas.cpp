/*
 * Draws the preview's working image with its marks, crop and loupe, and turns left-button drags
 * into changes of the shared ScreenshotPreviewState. The mouse handlers first move positions to an
 * origin at the image's top left; dragChanged and dragEnded then pass them through normalizedIn,
 * so marks and crop are kept relative to the picture and survive a resize. Mouse handlers don't
 * paint: they change the state, its changed signal calls update, and paintEvent draws what the
 * state then holds. The fitted rectangle is worked out afresh by imageRect each time, which keeps
 * painting and hit testing in agreement.
 */
#include "ui/preview/MarkupCanvas.h"

#include "core/preview/MarkupRenderer.h"
#include "core/preview/PixelSampler.h"
#include "ui/controls/Typography.h"
#include "ui/preview/ScreenshotPreview.h"

#include <QFontDatabase>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace kelvane {

MarkupCanvas::MarkupCanvas(ScreenshotPreview& preview, QWidget* parent) : QWidget(parent), m_preview(preview) {
    setObjectName(QStringLiteral("previewImage"));
    setAccessibleName(QStringLiteral("Screenshot"));
    setMouseTracking(true);
    // WA_SetCursor is set once a hover has given this widget a cursor. A state change can
    // therefore swap busy for the crosshair in place, but doesn't put either up before the mouse
    // has moved over the image.
    connect(&preview.state(), &ScreenshotPreviewState::changed, this, [this] {
        // The crosshair belongs to the eyedropper: hiding, markup mode and the next preview turn
        // it off and so take the crosshair away. It shows busy until the whole picture is there.
        if (!m_preview.state().isEyedropperActive)
            unsetCursor();
        else if (testAttribute(Qt::WA_SetCursor))
            setCursor(eyedropperCursor());
        update();
    });
}

Qt::CursorShape MarkupCanvas::eyedropperCursor() const {
    return m_preview.canSample() ? Qt::CrossCursor : Qt::BusyCursor;
}

QRectF MarkupCanvas::imageRect() const {
    const ScreenshotPreviewState& state = m_preview.state();
    // The empty rectangle tells paintEvent that there is nothing to draw, and since it contains no
    // point, mousePressEvent can't start a drag on it.
    if (state.workingImage.isNull() || width() <= 0 || height() <= 0)
        return {};
    // A valid pictureSize wins over the working image's own size, so the layout follows it even
    // where the pixels at hand have other dimensions.
    const QSize picture = state.pictureSize.isValid() ? state.pictureSize : state.workingImage.size();
    // A 1600 x 900 picture in an 800 x 600 widget becomes 800 x 450, centred with 75 free above
    // and below.
    const QSizeF fitted = QSizeF(picture).scaled(QSizeF(size()), Qt::KeepAspectRatio);
    return {(width() - fitted.width()) / 2, (height() - fitted.height()) / 2, fitted.width(), fitted.height()};
}

void MarkupCanvas::paintEvent(QPaintEvent*) {
    const ScreenshotPreviewState& state = m_preview.state();
    const QRectF image = imageRect();
    if (image.isEmpty())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    QPainterPath frame;
    frame.addRoundedRect(image, 14, 14);
    // The layers are shifted by 8, 5.33 and 2.67, so they overlap most near the picture and fade
    // out downwards.
    for (int i = 3; i >= 1; --i) // a soft shadow below the picture
        painter.fillPath(frame.translated(0, 8 * i / 3.0), QColor(0, 0, 0, 30));
    painter.save();
    painter.setClipPath(frame);
    painter.drawImage(image, state.workingImage);

    // With the origin at the image's corner, marks and crop only need scaling by the image's size.
    // The clip set above still applies and cuts off whatever reaches past the rounded frame.
    painter.translate(image.topLeft());
    const double d = std::max(image.width(), image.height());
    for (const RackAnnotation& annotation : state.annotations)
        MarkupRenderer::drawAnnotation(painter, annotation, image.width(), image.height(), d,
                                       MarkupRenderer::Surface::screen);
    if (state.activeAnnotation)
        MarkupRenderer::drawAnnotation(painter, *state.activeAnnotation, image.width(), image.height(), d,
                                       MarkupRenderer::Surface::screen);
    if (state.cropRect) {
        const QRectF& c = *state.cropRect;
        const QRectF r(c.x() * image.width(), c.y() * image.height(), c.width() * image.width(),
                       c.height() * image.height());
        QPainterPath dim;
        // Odd-even filling turns the inner rectangle into a hole, so only the part outside the
        // crop is dimmed.
        dim.setFillRule(Qt::OddEvenFill);
        dim.addRect(QRectF(QPointF(0, 0), image.size()));
        dim.addRect(r);
        painter.fillPath(dim, QColor::fromRgbF(0, 0, 0, 0.45f));
        QPen dash(Qt::white, 2, Qt::CustomDashLine, Qt::FlatCap, Qt::MiterJoin);
        dash.setDashPattern({3, 2}); // 6 on, 4 off at width 2
        painter.setPen(dash);
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(r);
    }
    // Drops the clip and the translation: the loupe is laid out in widget coordinates and may
    // reach past the picture's edge.
    painter.restore();
    paintLoupe(painter, image);
}

void MarkupCanvas::paintLoupe(QPainter& painter, const QRectF& image) const {
    const ScreenshotPreviewState& state = m_preview.state();
    // Each of these is dereferenced or drawn below, so a sample that is only partly there shows no
    // loupe at all.
    if (!state.isEyedropperActive || !state.hoverPoint || !state.hoverHexColor || !state.hoverColor ||
        state.hoverLoupeImage.isNull())
        return;
    const QPointF centre = image.topLeft() + loupeCentre(*state.hoverPoint, image.size());
    QFont font = uiFont(this->font(), 10.5, QFont::Bold);
    font.setStyleHint(QFont::Monospace);
    font.setFamily(QFontDatabase::systemFont(QFontDatabase::FixedFont).family());
    const QFontMetricsF metrics(font);
    const double rowHeight = std::max(9.0, metrics.height());
    // The column is as wide as the 77 patch unless the caption row, made of a 9 dot, a 4 gap and
    // the text, needs more. The card then adds 6 on each side.
    const QSizeF column(std::max(77.0, 9 + 4 + metrics.horizontalAdvance(*state.hoverHexColor)), 77 + 4 + rowHeight);
    const QRectF card(centre.x() - column.width() / 2 - 6, centre.y() - column.height() / 2 - 6, column.width() + 12,
                      column.height() + 12);

    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath background;
    background.addRoundedRect(card, 12, 12);
    painter.fillPath(background.translated(0, 4), QColor::fromRgbF(0, 0, 0, 0.25f));
    painter.fillPath(background, QColor::fromRgbF(0, 0, 0, 0.86f));
    painter.strokePath(background, QPen(QColor::fromRgbF(1, 1, 1, 0.24f), 1));

    const QRectF patch(card.center().x() - 38.5, card.top() + 6, 77, 77);
    QPainterPath patchClip;
    patchClip.addRoundedRect(patch, 10, 10);
    painter.save();
    painter.setClipPath(patchClip);
    // Without smoothing the enlarged pixels keep hard edges and can be told apart.
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    painter.drawImage(patch, state.hoverLoupeImage);
    // The cell marks the middle of the patch, one eleventh of its width and height. A thinner
    // white line over a dark one keeps it visible on light and dark colours alike.
    const QRectF cell(patch.center().x() - 3.5, patch.center().y() - 3.5, 7, 7);
    painter.setPen(QPen(QColor(0, 0, 0, 160), 2.5));
    painter.drawRect(cell);
    painter.setPen(QPen(Qt::white, 1.5));
    painter.drawRect(cell);
    painter.restore();
    // Stroked after the clip is lifted, otherwise the outer half of this outline would be cut
    // away.
    painter.strokePath(patchClip, QPen(*state.hoverColor, 2));

    const double rowY = patch.bottom() + 4;
    const double rowWidth = 9 + 4 + metrics.horizontalAdvance(*state.hoverHexColor);
    const double rowX = card.center().x() - rowWidth / 2;
    painter.setBrush(*state.hoverColor);
    painter.setPen(QPen(QColor::fromRgbF(1, 1, 1, 0.6f), 0.75));
    painter.drawEllipse(QRectF(rowX, rowY + (rowHeight - 9) / 2, 9, 9));
    painter.setFont(font);
    painter.setPen(Qt::white);
    painter.drawText(QRectF(rowX + 13, rowY, rowWidth, rowHeight), Qt::AlignVCenter | Qt::AlignLeft,
                     *state.hoverHexColor);
    painter.restore();
}

// The eyedropper takes precedence over markup, so while it is on a drag only samples and leaves
// marks and crop untouched.
void MarkupCanvas::dragChanged(QPointF start, QPointF current) {
    ScreenshotPreviewState& state = m_preview.state();
    const QSizeF area = imageRect().size();
    if (state.isEyedropperActive) {
        // A drag may leave the image with the button held, so the hover position is kept at its
        // nearest edge.
        const QPointF clamped(std::clamp(current.x(), 0.0, area.width()), std::clamp(current.y(), 0.0, area.height()));
        m_preview.updateHoverSample(clamped, normalizedIn(current, area));
        return;
    }
    if (!state.isMarkupMode() || state.copiedText)
        return;
    // The distance is measured from the press, not from the last move. A press reports the same
    // point twice, giving 0, so a plain click leaves no mark.
    if (std::hypot(current.x() - start.x(), current.y() - start.y()) < 1)
        return;
    const QPointF s = normalizedIn(start, area), q = normalizedIn(current, area);
    const RackMarkupTool tool = state.selectedTool;
    if (tool == RackMarkupTool::crop) {
        // Taking the smaller coordinates and absolute differences allows a drag in any direction:
        // from (0.8, 0.6) to (0.2, 0.1) gives x 0.2, y 0.1, width 0.6 and height 0.5.
        state.cropRect = QRectF(std::min(s.x(), q.x()), std::min(s.y(), q.y()), std::abs(q.x() - s.x()),
                                std::abs(q.y() - s.y()));
        state.publish();
        return;
    }
    const bool freehand = tool == RackMarkupTool::pen || tool == RackMarkupTool::highlight;
    // Pen and highlight collect a point per move once begun. The other tools are rebuilt from
    // press and current point each time, so their mark gets a new id with every move until
    // release.
    if (freehand && state.activeAnnotation) {
        state.activeAnnotation->points.append(q);
    } else {
        const QColor colour = markupPalette()[std::clamp(state.selectedColorIndex, 0, 4)].color;
        state.activeAnnotation = RackAnnotation{QUuid::createUuid(), tool, colour, {s, q}};
    }
    state.publish();
}

void MarkupCanvas::dragEnded(QPointF end) {
    ScreenshotPreviewState& state = m_preview.state();
    if (state.isEyedropperActive) {
        m_preview.pickColor(normalizedIn(end, imageRect().size()));
        return;
    }
    if (!state.isMarkupMode() || !state.activeAnnotation)
        return;
    // A crop drag sets no active annotation and so returns above, leaving its rectangle pending in
    // the state.
    state.annotations.append(*state.activeAnnotation);
    state.activeAnnotation.reset();
    state.publish();
}

void MarkupCanvas::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || !imageRect().contains(event->position()))
        return;
    m_dragStart = event->position() - imageRect().topLeft();
    // Reporting the press at once lets the eyedropper sample before the mouse moves.
    dragChanged(*m_dragStart, *m_dragStart);
}

void MarkupCanvas::mouseMoveEvent(QMouseEvent* event) {
    const QRectF image = imageRect();
    const QPointF at = event->position() - image.topLeft();
    if (m_dragStart && (event->buttons() & Qt::LeftButton)) {
        dragChanged(*m_dragStart, at);
        return;
    }
    if (!m_preview.state().isEyedropperActive)
        return;
    if (image.contains(event->position())) {
        setCursor(eyedropperCursor());
        m_preview.updateHoverSample(at, normalizedIn(at, image.size()));
    } else {
        unsetCursor();
        m_preview.state().clearHover();
    }
}

void MarkupCanvas::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || !m_dragStart)
        return;
    m_dragStart.reset();
    dragEnded(event->position() - imageRect().topLeft());
}

// No more moves arrive once the mouse is outside, so the loupe would otherwise stay at the last
// point.
void MarkupCanvas::leaveEvent(QEvent*) {
    if (!m_preview.state().isEyedropperActive)
        return;
    unsetCursor();
    m_preview.state().clearHover();
}

} // namespace kelvane
