/*
 * Shows one picture in two stages. A new path gets a decoded image at once when the loader has it
 * cached; otherwise the thumbnail callback fills in until the loader's ready signal brings the
 * decoded one. The flag m_full records which of the two is held, and it decides both whether
 * thumbnail updates may still replace the picture and how large it is painted.
 */
#include "ui/explorer/preview/FilePreviewView.h"

#include "ui/explorer/preview/PreviewImageLoader.h"

#include <QFileInfo>
#include <QPainter>
#include <QPainterPath>

namespace kelvane {

namespace {
constexpr int kInset = 8;
constexpr int kDecodeWidth = 520; // the widest the gallery draws a preview, in points
} // namespace

FilePreviewView::FilePreviewView(int maxHeight, PreviewImageLoader& loader, Thumbnail thumbnail, QWidget* parent)
    : QWidget(parent), m_maxHeight(maxHeight), m_loader(loader), m_thumbnail(std::move(thumbnail)) {
    setObjectName(QStringLiteral("filePreview"));
    setMaximumHeight(maxHeight);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    connect(&m_loader, &PreviewImageLoader::ready, this, &FilePreviewView::decoded);
}

QSize FilePreviewView::sizeHint() const {
    return {m_maxHeight, m_maxHeight};
}

int FilePreviewView::decodeSide() const {
    // The loader works in device pixels: with a maximum height of 300 on a 2x screen this gives
    // max(520, 300) * 2 = 1040.
    return qRound(std::max(kDecodeWidth, m_maxHeight) * devicePixelRatioF());
}

void FilePreviewView::setPath(const QString& path) {
    if (path == m_path)
        return;
    m_path = path;
    m_full = false;
    m_image = QImage();
    m_isImage = !path.isEmpty() && PreviewImageLoader::isPreviewedImage(path);
    setAccessibleName(QFileInfo(path).fileName());
    if (!path.isEmpty()) {
        if (m_isImage) {
            const QImage cached = m_loader.request(path, decodeSide());
            if (!cached.isNull()) {
                m_image = cached;
                m_full = true;
            }
        }
        if (!m_full)
            m_image = m_thumbnail ? m_thumbnail(path) : QImage();
    }
    update();
}

void FilePreviewView::decoded(const QString& path, int maxSide, const QImage& image) {
    if (path != m_path || maxSide != decodeSide() || image.isNull())
        return;
    m_image = image;
    m_full = true;
    update();
}

void FilePreviewView::thumbnailsUpdated() {
    if (m_full || m_path.isEmpty() || !m_thumbnail)
        return;
    m_image = m_thumbnail(m_path);
    update();
}

void FilePreviewView::paintEvent(QPaintEvent*) {
    if (m_image.isNull())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    QRectF box = QRectF(rect()).adjusted(kInset, kInset, -kInset, -kInset);
    if (!m_full || !m_isImage) {
        // An icon or a stand-in: a fixed box in the middle.
        QRectF icon(0, 0, std::min<qreal>(kIconBox, box.width()), std::min<qreal>(kIconBox, box.height()));
        icon.moveCenter(box.center());
        box = icon;
    }
    const QSizeF size = QSizeF(m_image.size()) / m_image.devicePixelRatio();
    // Scaling goes both ways: a 1000x500 picture in a 500x300 box is fitted to 500x250, and a
    // smaller one is enlarged.
    QSizeF fitted = size.scaled(box.size(), Qt::KeepAspectRatio);
    QRectF target(QPointF(0, 0), fitted);
    target.moveCenter(box.center());
    QPainterPath clip;
    clip.addRoundedRect(target, 8, 8);
    painter.setClipPath(clip);
    painter.drawImage(target, m_image);
}

} // namespace kelvane
