#include "platform/FileIcons.h"

#include "platform/AtomicFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QIcon>
#include <QMimeDatabase>
#include <QPainter>
#include <QPainterPath>
#include <QStandardPaths>

namespace kelvane {

namespace {

QImage drawnSheet(int size, bool folder) {
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal s = size;
    painter.setPen(QPen(QColor(120, 120, 120), s / 64));
    if (folder) {
        painter.setBrush(QColor(120, 170, 230));
        painter.drawRoundedRect(QRectF(s * 0.08, s * 0.22, s * 0.84, s * 0.62), s / 24, s / 24);
    } else {
        painter.setBrush(QColor(250, 250, 250));
        QPainterPath sheet;
        sheet.moveTo(s * 0.2, s * 0.08);
        sheet.lineTo(s * 0.62, s * 0.08);
        sheet.lineTo(s * 0.8, s * 0.26);
        sheet.lineTo(s * 0.8, s * 0.92);
        sheet.lineTo(s * 0.2, s * 0.92);
        sheet.closeSubpath();
        painter.drawPath(sheet);
    }
    return image;
}

} // namespace

// Without a desktop session Qt knows no icon folders and no theme: fill in only what is missing,
// so a desktop's own theme always wins.
void completeIconTheme() {
    static const bool done = [] {
        QStringList paths = QIcon::themeSearchPaths();
        for (const QString& folder :
             QStandardPaths::locateAll(QStandardPaths::GenericDataLocation, QStringLiteral("icons"),
                                       QStandardPaths::LocateDirectory))
            if (!paths.contains(folder))
                paths.append(folder);
        QIcon::setThemeSearchPaths(paths);
        if (QIcon::themeName().isEmpty())
            QIcon::setThemeName(QStringLiteral("hicolor"));
        if (QIcon::fallbackThemeName().isEmpty() || QIcon::fallbackThemeName() == QLatin1String("hicolor"))
            QIcon::setFallbackThemeName(QStringLiteral("Adwaita"));
        return true;
    }();
    Q_UNUSED(done);
}

bool installUserThemeIcon(const QString& name, const QByteArray& svg) {
    const QString data = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    if (data.isEmpty() || name.isEmpty() || name.contains(QLatin1Char('/')))
        return false;
    const QString folder = data + QStringLiteral("/icons/hicolor/symbolic/apps");
    const QString path = folder + QLatin1Char('/') + name + QStringLiteral(".svg");
    QFile existing(path);
    if (existing.open(QIODevice::ReadOnly) && existing.readAll() == svg)
        return true;
    existing.close();
    if (!QDir().mkpath(folder))
        return false;
    // Whole or not at all: a panel may read it at any moment.
    return AtomicFile::write(path, svg);
}

QImage fileIconImage(const QString& path, int size) {
    const QFileInfo info(path);
    return mimeIconImage(QMimeDatabase().mimeTypeForFile(info), info.isDir(), size);
}

QImage mimeIconImage(const QMimeType& type, bool folder, int size) {
    completeIconTheme();
    QIcon icon = QIcon::fromTheme(type.iconName());
    if (icon.isNull())
        icon = QIcon::fromTheme(type.genericIconName());
    if (!icon.isNull()) {
        // Qt keeps the icons it hands out, each with the picture file it loaded at the file's
        // size (often 512 pixels for a 64-pixel request). A private copy loads into itself and
        // lets that picture go; the callers keep their own small copy.
        icon.detach();
        QImage image = icon.pixmap(QSize(size, size)).toImage();
        if (!image.isNull()) {
            if (image.size() != QSize(size, size))
                image = image.scaled(size, size, Qt::KeepAspectRatio, Qt::SmoothTransformation);
            image.setDevicePixelRatio(1);
            return image;
        }
    }
    return drawnSheet(size, folder);
}

} // namespace kelvane
