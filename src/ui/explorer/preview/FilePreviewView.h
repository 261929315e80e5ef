#pragma once

#include <QImage>
#include <QWidget>

#include <functional>

namespace kelvane {

class PreviewImageLoader;

// The large preview of one item, shared by the column browser and the gallery. An image file is
// shown decoded at the preview's size (the small thumbnail stands in until the decoding arrives);
// anything else shows its thumbnail or icon in a 96-pixel box. The picture is rebuilt only when
// the item changes.
class FilePreviewView : public QWidget {
    Q_OBJECT
public:
    // The small picture of an item (a cached thumbnail or the theme icon).
    using Thumbnail = std::function<QImage(const QString& path)>;

    static constexpr int kIconBox = 96;

    FilePreviewView(int maxHeight, PreviewImageLoader& loader, Thumbnail thumbnail, QWidget* parent = nullptr);

    // The item shown; the same item again changes nothing.
    void setPath(const QString& path);
    const QString& path() const { return m_path; }
    // Whether the decoded image (not the stand-in) is shown.
    bool showsFullImage() const { return m_full; }

    // Thumbnails arrived: the stand-in may have become better.
    void thumbnailsUpdated();

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void decoded(const QString& path, int maxSide, const QImage& image);
    int decodeSide() const;

    int m_maxHeight;
    PreviewImageLoader& m_loader;
    Thumbnail m_thumbnail;
    QString m_path;
    QImage m_image;
    bool m_isImage = false;
    bool m_full = false;
};

} // namespace kelvane
