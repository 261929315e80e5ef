/*
 * Draws the tiles of a page grid straight onto a QPainter and keeps no state: each call works from
 * the tile rectangle, the page, the look and the palette it is given. The static geometry
 * functions are used by the painting code too, so a caller that asks for a rectangle gets the one
 * that is drawn. A page tile is built from back to front: tile fill, then shadow, page, state
 * tint, badges and frame in a coordinate system scaled about the card's centre, then buttons and
 * footer at normal size. The add-page tile reuses the same card area, so both kinds line up.
 */
#include "ui/pdfeditor/PDFPageTilePainter.h"

#include "core/settings/Theme.h"
#include "ui/controls/Typography.h"
#include "ui/pdfeditor/PDFEditorGlyphs.h"
#include "ui/pdfeditor/PDFEditorStyle.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QPalette>

#include <cmath>

namespace kelvane {

using namespace pdfeditor;

namespace {

// Shared by the card, its tints and its frames so that their corners coincide; the shadow layers
// add their own growth to it.
constexpr double kCardRadius = 10;
// Diameter of a hover button: buttons() lays out squares of this side and paintButton() fills them
// as circles.
constexpr double kButtonSide = 22;

// A capsule with centred text, its left or right edge at `anchor`.
QRectF capsule(QPainter& painter, QPointF anchor, bool alignRight, const QString& text, const QFont& font,
               const QBrush& fill, QSizeF padding) {
    // Measures with the font that is drawn below, so the capsule fits its text exactly: a 20-wide
    // text with a padding of 7 gives a width of 34.
    const QFontMetricsF metrics(font);
    const QSizeF size(metrics.horizontalAdvance(text) + padding.width() * 2,
                      metrics.height() + padding.height() * 2);
    QRectF rect(anchor, size);
    // The anchor is the top left corner by default; moveRight keeps the size and makes it the top
    // right corner, so a longer text grows to the left.
    if (alignRight)
        rect.moveRight(anchor.x());
    // Font, pen and brush are not restored here, so whatever is drawn next must set its own.
    painter.setPen(Qt::NoPen);
    painter.setBrush(fill);
    painter.drawRoundedRect(rect, size.height() / 2, size.height() / 2);
    painter.setFont(font);
    painter.setPen(Qt::white);
    painter.drawText(rect, Qt::AlignCenter, text);
    return rect;
}

// The opacity is split over the layers: 0.16 with three layers gives each an alpha of int(255 *
// 0.16 / 4) = 10. Since the layers overlap, the shadow is darkest close to the card and fades
// outwards. Hovering uses four layers and a larger offset, which makes the card look lifted.
void paintShadowedCard(QPainter& painter, const QRectF& card, double opacity, bool hovered) {
    painter.setPen(Qt::NoPen);
    // A few widening, fading layers stand in for a blurred shadow.
    const double offset = hovered ? 4 : 2;
    const int layers = hovered ? 4 : 3;
    for (int i = layers; i >= 1; --i) {
        painter.setBrush(QColor(0, 0, 0, int(255 * opacity / (layers + 1))));
        // The top grows by one less than the other sides, so no layer rises above the card. The
        // widest resting layer (i = 3, offset 2) starts level with the card's top and ends 5 below
        // its bottom.
        painter.drawRoundedRect(card.translated(0, offset).adjusted(-i, -i + 1, i, i), kCardRadius + i,
                                kCardRadius + i);
    }
    // Drawn last and opaque, it covers the middle of the shadow layers and leaves only their rims.
    // The paper stays white whatever the palette.
    painter.setBrush(Qt::white);
    painter.drawRoundedRect(card, kCardRadius, kCardRadius);
}

// The picture with its colours pulled towards their grey by `saturation` (1 keeps them).
QImage withSaturation(const QImage& image, double saturation) {
    if (saturation >= 1.0)
        return image;
    // This format stores each pixel as a QRgb with colours not premultiplied by alpha, which the
    // loop below relies on. Writing through scanLine() detaches the copy, so the page's own
    // thumbnail is not changed.
    QImage result = image.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < result.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(result.scanLine(y));
        for (int x = 0; x < result.width(); ++x) {
            const QRgb c = line[x];
            // The weights add up to 1, so a pixel that is already grey keeps its value.
            const double grey = 0.2126 * qRed(c) + 0.7152 * qGreen(c) + 0.0722 * qBlue(c);
            // Moves a channel along the line between the grey and its own value. Pure red at a
            // saturation of 0.5 has a grey of 54.2 and becomes (155, 27, 27). The bound keeps the
            // rounded result within a byte.
            auto channel = [&](int v) { return qBound(0, int(std::lround(grey + (v - grey) * saturation)), 255); };
            line[x] = qRgba(channel(qRed(c)), channel(qGreen(c)), channel(qBlue(c)), qAlpha(c));
        }
    }
    return result;
}

void paintPage(QPainter& painter, const QRectF& card, const PDFEditorPageItem& page,
               const PDFPageTileLook& look, const QPalette& palette) {
    const bool removed = look.overlay == PDFPageTileLook::Overlay::removed;
    // Without a thumbnail a centred document glyph takes its place, and the look's rotation,
    // opacity and saturation are not applied to it. A removed page shows it fainter.
    if (page.thumbnail.isNull()) {
        const QRectF symbol(card.center() - QPointF(18, 18), QSizeF(36, 36));
        paintGlyph(painter, Glyph::document, symbol,
                   withAlpha(palette.color(QPalette::PlaceholderText), removed ? 0.2 : 0.6), 2);
        return;
    }
    const QRectF inner = card.adjusted(8, 8, -8, -8);
    // True for a quarter turn either way, as -90 % 180 is not zero either; half turns keep the
    // width and height as they are.
    const bool sideways = page.rotation % 180 != 0;
    // Only the aspect ratio matters here, since the size is scaled to the inner area next. It is
    // swapped first for a sideways page, so that the fit is made for the page as it will appear.
    QSizeF image = page.thumbnail.deviceIndependentSize();
    if (sideways)
        image.transpose();
    image.scale(inner.size(), Qt::KeepAspectRatio);
    // The painter is rotated before the image is drawn, so the target needs the unrotated
    // proportions back. A 200 x 100 thumbnail turned by 90 in a 100 x 180 area is fitted as 90 x
    // 180, drawn as 180 x 90, and the rotation makes it 90 x 180 on screen.
    QSizeF drawn = image;
    if (sideways)
        drawn.transpose();
    // Confines the opacity, the smoothing and the rotation to the picture; the state layer that
    // follows must be painted without them.
    painter.save();
    painter.setOpacity(look.imageOpacity);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // Moving the origin to the centre before rotating turns the page about its own middle, which
    // is why the target rectangle below is centred on (0, 0).
    painter.translate(inner.center());
    painter.rotate(page.rotation);
    painter.drawImage(QRectF(QPointF(-drawn.width() / 2, -drawn.height() / 2), drawn),
                      withSaturation(page.thumbnail, look.imageSaturation));
    painter.restore();
}

void paintStateLayer(QPainter& painter, const QRectF& card, const PDFPageTileLook& look) {
    painter.setPen(Qt::NoPen);
    // An added page gets the green tint alone; the symbol and the hint below belong to removed
    // pages.
    if (look.overlay == PDFPageTileLook::Overlay::added) {
        painter.setBrush(withAlpha(editorGreen(), 0.12));
        painter.drawRoundedRect(card, kCardRadius, kCardRadius);
        return;
    }
    if (look.overlay != PDFPageTileLook::Overlay::removed)
        return;
    painter.setBrush(withAlpha(editorRed(), 0.1));
    painter.drawRoundedRect(card, kCardRadius, kCardRadius);
    // The circle's bottom edge lies on the card's horizontal centre line and the pill starts 5
    // below it, so the two sit around the middle as a pair.
    const QRectF circle(card.center().x() - 13, card.center().y() - 26, 26, 26);
    painter.setBrush(editorRed());
    painter.drawEllipse(circle);
    paintGlyph(painter, Glyph::undo, circle.adjusted(6, 6, -6, -6), QBrush(Qt::white), 1.8);
    const QFont font = uiFont(painter.font(), 10.5, QFont::DemiBold);
    const QString text = QStringLiteral("Click to restore");
    const QFontMetricsF metrics(font);
    const QSizeF size(metrics.horizontalAdvance(text) + 16, metrics.height() + 6);
    const QRectF pill(QPointF(card.center().x() - size.width() / 2, circle.bottom() + 5), size);
    // Nearly opaque white, so the red hint stays readable over the page picture.
    painter.setBrush(QColor(255, 255, 255, int(255 * 0.92)));
    painter.drawRoundedRect(pill, size.height() / 2, size.height() / 2);
    painter.setFont(font);
    painter.setPen(editorRed());
    painter.drawText(pill, Qt::AlignCenter, text);
}

// Returns a brush rather than a colour because one border is a gradient, which a pen can only take
// as a brush. A value without a case ends in the empty brush, which paints nothing.
QBrush borderBrush(const PDFPageTileLook& look, const QRectF& card, const QPalette& palette) {
    switch (look.border) {
    case PDFPageTileLook::Border::accent:
        return palette.color(QPalette::Highlight);
    case PDFPageTileLook::Border::green:
        return editorGreen();
    case PDFPageTileLook::Border::red:
        return withAlpha(editorRed(), 0.75);
    case PDFPageTileLook::Border::gradient:
        return purpleRedGradient(card);
    case PDFPageTileLook::Border::faint:
        return primary(palette, 0.14);
    }
    return {};
}

void paintButton(QPainter& painter, const PDFPageTilePainter::ButtonRect& button, const PDFPageTileLook& look,
                 const QPalette& palette) {
    const bool removed = look.overlay == PDFPageTileLook::Overlay::removed;
    QColor fill = withAlpha(palette.color(QPalette::Window), 0.95);
    QColor ink = palette.color(QPalette::WindowText);
    Glyph glyph = Glyph::rotateRight;
    // Rotate is the preset above, so only the other two buttons change anything. The toggle shows
    // what a click will do: a green undo on a removed page, a red cross on any other.
    if (button.button == PDFPageTilePainter::Button::duplicate) {
        glyph = Glyph::duplicate;
    } else if (button.button == PDFPageTilePainter::Button::toggle) {
        glyph = removed ? Glyph::undo : Glyph::xmark;
        fill = withAlpha(removed ? editorGreen() : editorRed(), 0.9);
        ink = Qt::white;
    }
    painter.setPen(Qt::NoPen);
    // A faint disc one unit lower acts as the button's shadow, so it has to be painted before the
    // fill.
    painter.setBrush(QColor(0, 0, 0, 46));
    painter.drawEllipse(button.rect.translated(0, 1));
    painter.setBrush(fill);
    painter.drawEllipse(button.rect);
    paintGlyph(painter, glyph, button.rect.adjusted(6, 6, -6, -6), QBrush(ink), 1.7);
}

} // namespace

// The width follows the tile but the height is fixed: a 132-wide tile has a 116 x 196 card. The
// tile's own height is not looked at, so callers should size tiles with tileHeight().
QRectF PDFPageTilePainter::thumbnailArea(const QRectF& tile) {
    return {tile.left() + kPadding, tile.top() + kPadding, tile.width() - 2 * kPadding, kThumbnailHeight};
}

QList<PDFPageTilePainter::ButtonRect> PDFPageTilePainter::buttons(const QRectF& tile,
                                                                  const PDFPageTileLook& look) {
    if (look.right != PDFPageTileLook::RightElement::buttons)
        return {};
    QList<Button> shown;
    if (look.offersRotateAndDuplicate)
        shown << Button::rotate << Button::duplicate;
    shown << Button::toggle;
    const QRectF area = thumbnailArea(tile);
    QList<ButtonRect> result;
    double right = area.right() - 7;
    // Walks from the last button to the first so that the toggle stays in the right corner whether
    // or not the others are shown; prepend restores the left-to-right order. With the card's right
    // edge at 200, the toggle spans 171 to 193, duplicate 145 to 167 and rotate 119 to 141.
    for (auto it = shown.crbegin(); it != shown.crend(); ++it) {
        const QString help = *it == Button::rotate      ? QStringLiteral("Rotate 90\u00B0")
                             : *it == Button::duplicate ? QStringLiteral("Duplicate Page")
                                                        : look.toggleTooltip;
        result.prepend({*it, QRectF(right - kButtonSide, area.top() + 7, kButtonSide, kButtonSide), help});
        right -= kButtonSide + 4;
    }
    return result;
}

// The outer save and restore hand the painter back unchanged; the inner pair limits the scaling to
// the card.
void PDFPageTilePainter::paint(QPainter& painter, const QRectF& tile, const PDFEditorPageItem& page,
                               const PDFPageTileLook& look, const QPalette& palette) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    const bool removed = look.overlay == PDFPageTileLook::Overlay::removed;
    // The hover effects follow from the buttons being shown; the look is not asked for a separate
    // hover state.
    const bool hovered = look.right == PDFPageTileLook::RightElement::buttons;

    painter.setPen(Qt::NoPen);
    painter.setBrush(primary(palette, hovered ? 0.06 : 0.02));
    painter.drawRoundedRect(tile, 13, 13);

    const QRectF area = thumbnailArea(tile);
    painter.save();
    // Scaling between these two moves keeps the card's centre in place: at 0.9, a point 50 left of
    // it ends up 45 left of it.
    painter.translate(area.center());
    painter.scale(look.scale, look.scale);
    painter.translate(-area.center());

    // The order matters from here on: the tint must cover the page, and the badges and frame must
    // lie on top of the tint.
    paintShadowedCard(painter, area, removed ? 0.06 : 0.16, hovered);
    paintPage(painter, area, page, look, palette);
    paintStateLayer(painter, area, look);

    // Badges.
    const QSizeF badgePadding(7, 2);
    const QPointF leftAnchor(area.left() + 7, area.top() + 7);
    // The gradient gets a nominal 30 x 18 rectangle because the real size is known only inside
    // capsule().
    if (look.leftBadgeRemoved)
        capsule(painter, leftAnchor, false, look.leftBadge, uiFont(painter.font(), 10, QFont::Bold),
                withAlpha(editorRed(), 0.9), badgePadding);
    else
        capsule(painter, leftAnchor, false, look.leftBadge, uiFont(painter.font(), 11, QFont::Bold),
                purpleRedGradient(QRectF(leftAnchor, QSizeF(30, 18))), badgePadding);
    const QPointF rightAnchor(area.right() - 7, area.top() + 7);
    const QFont small = uiFont(painter.font(), 9.5, QFont::Bold);
    // The buttons case is absent here because buttons are painted after the scaling has been
    // undone.
    if (look.right == PDFPageTileLook::RightElement::added)
        capsule(painter, rightAnchor, true, QStringLiteral("Added"), small, editorGreen(), QSizeF(6, 2));
    else if (look.right == PDFPageTileLook::RightElement::moving)
        capsule(painter, rightAnchor, true, QStringLiteral("Moving"), small,
                palette.color(QPalette::Highlight), QSizeF(6, 2));

    // Frame.
    QPen frame(borderBrush(look, area, palette), look.borderWidth);
    // Qt counts dash lengths in pen widths, so dividing by the width gives dashes of 5 and gaps of
    // 4 at any thickness: a width of 2 yields 2.5 and 2. A dashed look therefore needs a width
    // above zero.
    if (look.dashed)
        frame.setDashPattern({5 / look.borderWidth, 4 / look.borderWidth});
    painter.setPen(frame);
    painter.setBrush(Qt::NoBrush);
    // A stroke is centred on its path, so moving the path in by half the width keeps the outer
    // edge on the card's edge. The radius shrinks by the same amount to follow the corner.
    const double inset = look.borderWidth / 2;
    painter.drawRoundedRect(area.adjusted(inset, inset, -inset, -inset), kCardRadius - inset,
                            kCardRadius - inset);
    painter.restore();

    // Painted outside the scaled block, so the circles lie exactly where buttons() reports them
    // even when the card is scaled.
    for (const ButtonRect& button : buttons(tile, look))
        paintButton(painter, button, look, palette);

    // Footer.
    QFont footerFont = uiFont(painter.font(), 11, removed ? QFont::Normal : QFont::DemiBold);
    // The strike is drawn by hand further down, in red; a struck font would use the text colour.
    footerFont.setStrikeOut(false);
    const QRectF footer(tile.left() + kPadding, area.bottom() + kPadding, tile.width() - 2 * kPadding,
                        kFooterHeight);
    const QFontMetricsF metrics(footerFont);
    // Cut in the middle, so both the start and the end of the footer stay visible.
    const QString text = metrics.elidedText(look.footer, Qt::ElideMiddle, footer.width());
    painter.setFont(footerFont);
    painter.setPen(removed ? palette.color(QPalette::PlaceholderText) : palette.color(QPalette::WindowText));
    painter.drawText(footer, Qt::AlignCenter | Qt::TextSingleLine, text);
    if (look.footerStruck) {
        // Measures the shortened text, so the line is as long as what is actually shown.
        const double width = metrics.horizontalAdvance(text);
        const double y = footer.center().y();
        painter.setPen(QPen(withAlpha(editorRed(), 0.8), 1));
        painter.drawLine(QPointF(footer.center().x() - width / 2, y),
                         QPointF(footer.center().x() + width / 2, y));
    }
    painter.restore();
}

// The same area as a page tile's card, which keeps the boxes of both kinds at one height in a row.
QRectF AddPageTilePainter::box(const QRectF& tile) {
    return PDFPageTilePainter::thumbnailArea(tile);
}

// Starts 36 below the box's centre, which leaves room for the emblem and title that paint() puts
// above it.
QRectF AddPageTilePainter::blankButton(const QRectF& tile) {
    const QRectF b = box(tile);
    return {b.center().x() - 46, b.center().y() + 36, 92, 20};
}

void AddPageTilePainter::paint(QPainter& painter, const QRectF& tile, bool hovering,
                               const QPalette& palette) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF b = box(tile);
    painter.setPen(Qt::NoPen);
    painter.setBrush(primary(palette, hovering ? 0.05 : 0.025));
    painter.drawRoundedRect(b, kCardRadius, kCardRadius);
    // Both branches are wrapped in QBrush because the conditional needs one common type for a
    // gradient and a colour.
    QPen frame(hovering ? QBrush(purpleRedGradient(b)) : QBrush(primary(palette, 0.22)), 1.5);
    // Given in pen widths, so 6 and 5 are divided by the same 1.5 the pen uses; change both
    // together. The 0.75 inset below is half of it.
    frame.setDashPattern({6 / 1.5, 5 / 1.5});
    painter.setPen(frame);
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(b.adjusted(0.75, 0.75, -0.75, -0.75), kCardRadius, kCardRadius);

    // Emblem, title and the blank-page button, stacked around the centre.
    const QRectF emblem(b.center().x() - 22, b.center().y() - 58, 44, 44);
    painter.setPen(Qt::NoPen);
    painter.setBrush(primary(palette, hovering ? 0.12 : 0.07));
    painter.drawEllipse(emblem);
    paintGlyph(painter, Glyph::plus, emblem.adjusted(10, 10, -10, -10), QBrush(purpleRedGradient(emblem)), 2.6);
    painter.setPen(palette.color(QPalette::WindowText));
    painter.setFont(uiFont(painter.font(), 12, QFont::DemiBold));
    // The title's box runs from 6 above the centre to 14 below it, between the emblem, which ends
    // 14 above, and the button, which starts 36 below.
    painter.drawText(QRectF(b.left(), emblem.bottom() + 8, b.width(), 20), Qt::AlignCenter,
                     QStringLiteral("Add Pages"));
    // Taken from blankButton(), so the painted pill and the rectangle given to callers cannot
    // drift apart.
    const QRectF button = blankButton(tile);
    painter.setPen(Qt::NoPen);
    painter.setBrush(primary(palette, 0.08));
    painter.drawRoundedRect(button, button.height() / 2, button.height() / 2);
    painter.setPen(palette.color(QPalette::PlaceholderText));
    painter.setFont(uiFont(painter.font(), 10.5, QFont::Medium));
    painter.drawText(button, Qt::AlignCenter, QStringLiteral("+ Blank Page"));

    // The caption keeps the placeholder colour set for the button text and sits where page tiles
    // have their footer.
    painter.setFont(uiFont(painter.font(), 11));
    painter.drawText(QRectF(tile.left(), b.bottom() + PDFPageTilePainter::kPadding, tile.width(),
                            PDFPageTilePainter::kFooterHeight),
                     Qt::AlignCenter, QStringLiteral("PDF or Image"));
    painter.restore();
}

} // namespace kelvane
