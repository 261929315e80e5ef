/*
 * Turns a symbol name into a tinted pixmap. The name is mapped to an icon-theme name, the theme's
 * icon is painted into an image as a bare shape, the shape's alpha is stretched to full strength,
 * and the colour is then poured into it. A few filled badges are composed here instead, with the
 * glyph cut out of a disc or seal. symbolPixmap does these steps and keeps its results in the
 * application's pixmap cache; symbolIcon and gradientSymbolPixmap build on what it returns.
 */
#include "ui/controls/SymbolIcon.h"

#include "core/settings/Theme.h"
#include "platform/FileIcons.h"

#include <QApplication>
#include <QHash>
#include <QIcon>
#include <QPainter>
#include <QPainterPath>
#include <QPixmapCache>
#include <QWidget>

#include <algorithm>
#include <cmath>

namespace kelvane {

// Different symbols may share a theme icon, as doc and doc.fill do, so the mapping cannot be
// turned round. The table is built on the first call and kept.
QString themeIconName(const QString& symbol) {
    static const QHash<QString, QString> table = {
        {QStringLiteral("wand.and.stars"), QStringLiteral("starred-symbolic")},
        {QStringLiteral("photo.on.rectangle.angled"), QStringLiteral("image-x-generic-symbolic")},
        {QStringLiteral("clock.arrow.circlepath"), QStringLiteral("document-open-recent-symbolic")},
        {QStringLiteral("wrench.and.screwdriver"), QStringLiteral("applications-utilities-symbolic")},
        {QStringLiteral("gearshape"), QStringLiteral("emblem-system-symbolic")},
        {QStringLiteral("power"), QStringLiteral("system-shutdown-symbolic")},
        {QStringLiteral("arrow.down.circle.fill"), QStringLiteral("software-update-available-symbolic")},
        {QStringLiteral("arrow.down.circle"), QStringLiteral("software-update-available-symbolic")},
        {QStringLiteral("doc.text.fill"), QStringLiteral("x-office-document-symbolic")},
        {QStringLiteral("doc.plaintext.fill"), QStringLiteral("text-x-generic-symbolic")},
        {QStringLiteral("externaldrive.badge.minus"), QStringLiteral("media-eject-symbolic")},
        {QStringLiteral("doc.on.doc"), QStringLiteral("edit-copy-symbolic")},
        {QStringLiteral("photo.stack"), QStringLiteral("applets-screenshooter-symbolic")},
        {QStringLiteral("arrow.right.circle.fill"), QStringLiteral("go-next-symbolic")},
        {QStringLiteral("doc.on.clipboard"), QStringLiteral("edit-paste-symbolic")},
        {QStringLiteral("tray"), QStringLiteral("folder-open-symbolic")},
        {QStringLiteral("macwindow.badge.plus"), QStringLiteral("window-new-symbolic")},
        {QStringLiteral("arrow.up.right.square"), QStringLiteral("go-jump-symbolic")},
        {QStringLiteral("doc.richtext"), QStringLiteral("document-edit-symbolic")},
        {QStringLiteral("arrow.triangle.2.circlepath"), QStringLiteral("view-refresh-symbolic")},
        {QStringLiteral("eye"), QStringLiteral("view-reveal-symbolic")},
        {QStringLiteral("calendar.badge.clock"), QStringLiteral("x-office-calendar-symbolic")},
        {QStringLiteral("doc.text.magnifyingglass"), QStringLiteral("edit-find-symbolic")},
        {QStringLiteral("shippingbox"), QStringLiteral("package-x-generic-symbolic")},
        {QStringLiteral("archivebox"), QStringLiteral("media-zip-symbolic")},
        {QStringLiteral("camera.viewfinder"), QStringLiteral("applets-screenshooter-symbolic")},
        {QStringLiteral("photo"), QStringLiteral("image-x-generic-symbolic")},
        {QStringLiteral("film"), QStringLiteral("video-x-generic-symbolic")},
        {QStringLiteral("doc"), QStringLiteral("x-office-document-symbolic")},
        {QStringLiteral("doc.on.doc.fill"), QStringLiteral("edit-copy-symbolic")},
        {QStringLiteral("arrow.triangle.merge"), QStringLiteral("edit-copy-symbolic")},
        {QStringLiteral("questionmark.folder"), QStringLiteral("folder-symbolic")},
        {QStringLiteral("trash"), QStringLiteral("user-trash-symbolic")},
        {QStringLiteral("pencil.and.outline"), QStringLiteral("document-edit-symbolic")},
        {QStringLiteral("square.and.arrow.up"), QStringLiteral("mail-send-symbolic")},
        {QStringLiteral("tag"), QStringLiteral("bookmark-new-symbolic")},
        {QStringLiteral("slider.horizontal.3"), QStringLiteral("preferences-other-symbolic")},
        {QStringLiteral("keyboard"), QStringLiteral("input-keyboard-symbolic")},
        {QStringLiteral("bell.badge"), QStringLiteral("preferences-system-notifications-symbolic")},
        {QStringLiteral("info.circle"), QStringLiteral("help-about-symbolic")},
        {QStringLiteral("text.viewfinder"), QStringLiteral("scanner-symbolic")},
        {QStringLiteral("checkmark.circle"), QStringLiteral("object-select-symbolic")},
        {QStringLiteral("circle"), QStringLiteral("radio-symbolic")},
        {QStringLiteral("largecircle.fill.circle"), QStringLiteral("radio-checked-symbolic")},
        {QStringLiteral("checkmark"), QStringLiteral("object-select-symbolic")},
        {QStringLiteral("checklist"), QStringLiteral("edit-select-all-symbolic")},
        {QStringLiteral("folder"), QStringLiteral("folder-symbolic")},
        {QStringLiteral("folder.fill"), QStringLiteral("folder-symbolic")},
        {QStringLiteral("pin"), QStringLiteral("view-pin-symbolic")},
        {QStringLiteral("magnifyingglass"), QStringLiteral("edit-find-symbolic")},
        {QStringLiteral("xmark"), QStringLiteral("window-close-symbolic")},
        // The format wheel's targets.
        {QStringLiteral("photo.fill"), QStringLiteral("image-x-generic-symbolic")},
        {QStringLiteral("camera.aperture"), QStringLiteral("camera-photo-symbolic")},
        {QStringLiteral("sparkles.rectangle.stack"), QStringLiteral("starred-symbolic")},
        {QStringLiteral("square.stack.3d.up"), QStringLiteral("view-paged-symbolic")},
        {QStringLiteral("checkerboard.rectangle"), QStringLiteral("view-grid-symbolic")},
        {QStringLiteral("doc.fill"), QStringLiteral("x-office-document-symbolic")},
        {QStringLiteral("doc.text"), QStringLiteral("format-text-rich-symbolic")},
        {QStringLiteral("doc.plaintext"), QStringLiteral("text-x-generic-symbolic")},
        {QStringLiteral("doc.richtext.fill"), QStringLiteral("format-text-rich-symbolic")},
        {QStringLiteral("doc.append"), QStringLiteral("document-new-symbolic")},
        {QStringLiteral("doc.zipper"), QStringLiteral("package-x-generic-symbolic")},
        {QStringLiteral("globe"), QStringLiteral("web-browser-symbolic")},
        {QStringLiteral("curlybraces"), QStringLiteral("text-x-generic-symbolic")},
        {QStringLiteral("tablecells"), QStringLiteral("x-office-spreadsheet-symbolic")},
        {QStringLiteral("list.bullet.indent"), QStringLiteral("format-indent-more-symbolic")},
        {QStringLiteral("list.bullet.rectangle"), QStringLiteral("view-list-bullet-symbolic")},
        {QStringLiteral("number"), QStringLiteral("accessories-calculator-symbolic")},
        {QStringLiteral("music.note"), QStringLiteral("audio-x-generic-symbolic")},
        {QStringLiteral("music.note.list"), QStringLiteral("folder-music-symbolic")},
        {QStringLiteral("music.quarternote.3"), QStringLiteral("emblem-music-symbolic")},
        {QStringLiteral("waveform"), QStringLiteral("audio-volume-high-symbolic")},
        {QStringLiteral("waveform.path"), QStringLiteral("audio-input-microphone-symbolic")},
        {QStringLiteral("hifispeaker"), QStringLiteral("audio-speakers-symbolic")},
        {QStringLiteral("hifispeaker.fill"), QStringLiteral("audio-speakers-symbolic")},
        {QStringLiteral("speaker.wave.2"), QStringLiteral("audio-volume-medium-symbolic")},
        {QStringLiteral("video"), QStringLiteral("camera-video-symbolic")},
        {QStringLiteral("film.stack"), QStringLiteral("folder-videos-symbolic")},
        {QStringLiteral("plus.square.on.square"), QStringLiteral("edit-copy-symbolic")},
    };
    // An unlisted symbol gets the plain text file's icon name, so the result is never empty.
    return table.value(symbol, QStringLiteral("text-x-generic-symbolic"));
}

namespace {

// Symbols the icon themes have only without their badge: the badge is filled and the glyph cut out of it.
struct Badge {
    enum class Shape { disc, seal };
    // A symbol name, not a theme icon's: paintBadge puts it through themeIconName.
    QString glyph;
    Shape shape = Shape::disc;
};

// An unlisted symbol yields a default Badge, and its empty glyph tells symbolPixmap to take the
// theme's own icon.
Badge badge(const QString& symbol) {
    static const QHash<QString, Badge> table = {
        {QStringLiteral("xmark.circle.fill"), {QStringLiteral("xmark"), Badge::Shape::disc}},
        {QStringLiteral("checkmark.circle.fill"), {QStringLiteral("checkmark"), Badge::Shape::disc}},
        {QStringLiteral("checkmark.seal.fill"), {QStringLiteral("checkmark"), Badge::Shape::seal}},
    };
    return table.value(symbol);
}

// A disc with a scalloped rim.
QPainterPath sealPath(qreal side) {
    constexpr int kBumps = 12;
    // 144 steps, so each bump is drawn with 12 short lines; tying the count to the bumps puts a
    // point on each peak and each dip.
    constexpr int kSteps = 12 * kBumps;
    const qreal radius = side / 2;
    QPainterPath path;
    for (int i = 0; i <= kSteps; ++i) {
        const qreal angle = 2 * M_PI * i / kSteps;
        // The factor swings between 0.84 and 1. For a side of 32 the rim runs between 13.44 and 16
        // from the centre, so the peaks reach the edge of the square without passing it.
        const qreal r = radius * (0.92 + 0.08 * std::cos(kBumps * angle));
        // Angle 0 is the top and the angle grows clockwise, as y points down.
        const QPointF point(radius + r * std::sin(angle), radius - r * std::cos(angle));
        if (i == 0)
            path.moveTo(point);
        else
            path.lineTo(point);
    }
    path.closeSubpath();
    return path;
}

void paintBadge(QPainter& painter, const Badge& badge, int pixels) {
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    // The colour does not matter here: only the alpha survives the tint in symbolPixmap.
    painter.setBrush(Qt::black);
    qreal glyphShare = 0.72;
    if (badge.shape == Badge::Shape::seal) {
        painter.drawPath(sealPath(pixels));
        glyphShare = 0.62; // inside the scallops' dips
    } else {
        painter.drawEllipse(QRectF(0, 0, pixels, pixels));
    }
    // From here on painting erases: where the glyph is opaque the badge gets a hole, and the
    // background shows through it. Without a theme icon for the glyph nothing is erased and the
    // badge stays whole.
    painter.setCompositionMode(QPainter::CompositionMode_DestinationOut);
    // At 32 pixels a disc's glyph is 23 wide and starts at 4, a seal's is 20 wide and starts at 6;
    // max keeps one pixel for tiny badges.
    const int inner = std::max(1, qRound(pixels * glyphShare));
    const int offset = (pixels - inner) / 2;
    QIcon::fromTheme(themeIconName(badge.glyph)).paint(&painter, QRect(offset, offset, inner, inner));
}

// Some themes draw a symbol faint (an unchosen radio mark, say); it is a shape all the same, tinted
// in full like the others.
void makeOpaque(QImage& shape) {
    int strongest = 0;
    for (int y = 0; y < shape.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(shape.constScanLine(y));
        for (int x = 0; x < shape.width(); ++x)
            strongest = std::max(strongest, qAlpha(line[x]));
    }
    // Either nothing was drawn, which would divide by zero below, or the shape is at full strength
    // already.
    if (strongest == 0 || strongest == 255)
        return;
    for (int y = 0; y < shape.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(shape.scanLine(y));
        // Alphas keep their proportions, so soft edges stay soft: with a strongest of 128, 128
        // becomes 255 and 64 becomes 127. The colour becomes black, which is valid in the
        // premultiplied format at any alpha.
        for (int x = 0; x < shape.width(); ++x)
            line[x] = qRgba(0, 0, 0, qAlpha(line[x]) * 255 / strongest);
    }
}

} // namespace

QPixmap symbolPixmap(const QString& symbol, int size, const QColor& color, qreal devicePixelRatio) {
    // The key holds the four arguments, the colour with its alpha in hex; a new argument that
    // changes the picture must be added to it.
    const QString key = QStringLiteral("symbol:%1:%2:%3:%4")
                            .arg(symbol)
                            .arg(size)
                            .arg(color.rgba(), 0, 16)
                            .arg(devicePixelRatio);
    QPixmap cached;
    if (QPixmapCache::find(key, &cached))
        return cached;
    completeIconTheme();
    // Device pixels: 16 at a ratio of 1.5 gives 24. The image carries no ratio while it is
    // painted, so the coordinates below count these pixels.
    const int pixels = qRound(size * devicePixelRatio);
    QImage shape(pixels, pixels, QImage::Format_ARGB32_Premultiplied);
    shape.fill(Qt::transparent);
    {
        // The painter must be gone before makeOpaque writes to the image's lines directly; the
        // inner scope sees to that.
        QPainter painter(&shape);
        const Badge cutOut = badge(symbol);
        if (!cutOut.glyph.isEmpty()) {
            paintBadge(painter, cutOut, pixels);
        } else if (const QIcon icon = QIcon::fromTheme(themeIconName(symbol)); !icon.isNull()) {
            icon.paint(&painter, QRect(0, 0, pixels, pixels));
        } else {
            // No theme icon was found: an upright block, at 32 pixels 16 by 24 from (8, 4), so the
            // symbol's place is not blank.
            painter.fillRect(QRect(pixels / 4, pixels / 8, pixels / 2, pixels * 3 / 4), Qt::black);
        }
    }
    // Comes before the tint, which multiplies by the alpha it finds and would carry a faint
    // shape's weakness on.
    makeOpaque(shape);
    {
        QPainter painter(&shape);
        // SourceIn takes the colour from the fill and multiplies its alpha by the shape's, so the
        // shape's own colours are lost and a translucent colour stays translucent.
        painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
        painter.fillRect(shape.rect(), color);
    }
    QPixmap tinted = QPixmap::fromImage(shape);
    tinted.setDevicePixelRatio(devicePixelRatio);
    QPixmapCache::insert(key, tinted);
    return tinted;
}

QIcon symbolIcon(const QString& symbol, const QWidget* parent, int size) {
    // Palette and ratio are read once: the icon is a fixed picture and must be made anew when
    // either changes.
    const QColor color = (parent ? parent->palette() : QApplication::palette()).color(QPalette::Text);
    return QIcon(symbolPixmap(symbol, size, color, parent ? parent->devicePixelRatioF() : 1.0));
}

QPixmap gradientSymbolPixmap(const QString& symbol, int size, qreal devicePixelRatio) {
    const QPixmap shape = symbolPixmap(symbol, size, Qt::black, devicePixelRatio);
    QPixmap tinted(shape.size());
    // shape.size() is in pixels, 32 for 16 at a ratio of 2. With the ratio set before the painter
    // starts, drawing is in units, so a fill of 16 by 16 covers the 32 pixels.
    tinted.setDevicePixelRatio(devicePixelRatio);
    tinted.fill(Qt::transparent);
    QPainter tint(&tinted);
    tint.drawPixmap(0, 0, shape);
    // The gradient lands only where the shape is. The black shape is cached but this result is
    // not, so the tint is done at each call.
    tint.setCompositionMode(QPainter::CompositionMode_SourceIn);
    tint.fillRect(QRect(0, 0, size, size), QBrush(purpleRedGradient()));
    return tinted;
}

} // namespace kelvane
