#include "ui/controls/SymbolIcon.h"

#include "core/settings/Theme.h"
#include "platform/FileIcons.h"

#include <QApplication>
#include <QHash>
#include <QIcon>
#include <QPainter>
#include <QPixmapCache>
#include <QWidget>

#include <algorithm>

namespace kelvane {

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
        {QStringLiteral("checkmark.circle.fill"), QStringLiteral("emblem-ok-symbolic")},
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
    return table.value(symbol, QStringLiteral("text-x-generic-symbolic"));
}

namespace {

// Symbols the icon themes have only without their disc: the disc is filled and this glyph cut out of it.
QString discGlyph(const QString& symbol) {
    static const QHash<QString, QString> table = {
        {QStringLiteral("xmark.circle.fill"), QStringLiteral("xmark")},
    };
    return table.value(symbol);
}

} // namespace

QPixmap symbolPixmap(const QString& symbol, int size, const QColor& color, qreal devicePixelRatio) {
    const QString key = QStringLiteral("symbol:%1:%2:%3:%4")
                            .arg(symbol)
                            .arg(size)
                            .arg(color.rgba(), 0, 16)
                            .arg(devicePixelRatio);
    QPixmap cached;
    if (QPixmapCache::find(key, &cached))
        return cached;
    completeIconTheme();
    const int pixels = qRound(size * devicePixelRatio);
    QPixmap tinted(pixels, pixels);
    tinted.fill(Qt::transparent);
    const QString glyph = discGlyph(symbol);
    const QIcon icon = QIcon::fromTheme(themeIconName(glyph.isEmpty() ? symbol : glyph));
    {
        QPainter painter(&tinted);
        if (!glyph.isEmpty()) {
            painter.setRenderHint(QPainter::Antialiasing);
            painter.setPen(Qt::NoPen);
            painter.setBrush(Qt::black);
            painter.drawEllipse(QRectF(0, 0, pixels, pixels));
            painter.setCompositionMode(QPainter::CompositionMode_DestinationOut);
            const int inner = std::max(1, qRound(pixels * 0.72));
            const int offset = (pixels - inner) / 2;
            icon.paint(&painter, QRect(offset, offset, inner, inner));
        } else if (!icon.isNull()) {
            icon.paint(&painter, QRect(0, 0, pixels, pixels));
        } else {
            painter.fillRect(QRect(pixels / 4, pixels / 8, pixels / 2, pixels * 3 / 4), Qt::black);
        }
        painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
        painter.fillRect(tinted.rect(), color);
    }
    tinted.setDevicePixelRatio(devicePixelRatio);
    QPixmapCache::insert(key, tinted);
    return tinted;
}

QIcon symbolIcon(const QString& symbol, const QWidget* parent, int size) {
    const QColor color = (parent ? parent->palette() : QApplication::palette()).color(QPalette::Text);
    return QIcon(symbolPixmap(symbol, size, color, parent ? parent->devicePixelRatioF() : 1.0));
}

QPixmap gradientSymbolPixmap(const QString& symbol, int size, qreal devicePixelRatio) {
    const QPixmap shape = symbolPixmap(symbol, size, Qt::black, devicePixelRatio);
    QPixmap tinted(shape.size());
    tinted.setDevicePixelRatio(devicePixelRatio);
    tinted.fill(Qt::transparent);
    QPainter tint(&tinted);
    tint.drawPixmap(0, 0, shape);
    tint.setCompositionMode(QPainter::CompositionMode_SourceIn);
    tint.fillRect(QRect(0, 0, size, size), QBrush(purpleRedGradient()));
    return tinted;
}

} // namespace kelvane
