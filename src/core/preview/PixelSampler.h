#pragma once

#include <QColor>
#include <QImage>
#include <QPointF>
#include <QSizeF>
#include <QString>

#include <optional>

namespace kelvane {

// One sampled pixel: its colour as "#RRGGBB", the colour, and the 11 x 11 patch around it.
struct PixelSample {
    QString hex;
    QColor color;
    QImage patch;
};

// Colour sampling of the preview's working image: a premultiplied bitmap made once per image.
class PixelSampler {
public:
    static constexpr int kPatch = 11;

    void rebuild(const QImage& image);
    // `image` in the form the sampler keeps, in sRGB; rebuilding from it then copies nothing. Any
    // thread: a colour-space conversion is too slow for the UI thread on a large picture.
    static QImage prepared(const QImage& image);
    bool isEmpty() const { return m_bitmap.isNull(); }
    const QImage& bitmap() const { return m_bitmap; }

    // The pixel under a normalised point (0 to 1, origin top left), un-premultiplied.
    std::optional<PixelSample> sample(QPointF normalized) const;

private:
    QImage m_bitmap;
};

// Where the loupe's centre goes for the pointer at `pointer` in an image area of `area`: above the
// pointer, or below it near the top, and kept off the side edges.
QPointF loupeCentre(QPointF pointer, QSizeF area);

// A point of an area of `area`, normalised and limited to 0 to 1; (0, 0) for an empty area.
QPointF normalizedIn(QPointF point, QSizeF area);

} // namespace kelvane
