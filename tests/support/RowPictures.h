#pragma once

#include <QSize>
#include <QString>

#include <cstdint>

namespace kelvane::test {

// Pictures written a row at a time, so a large one is made without ever being held: shading that
// runs red across, green down and blue along the diagonal, with a little grain, as a scan has.

struct PngRows {
    int bits = 8;     // 8 or 16 a channel
    int channels = 3; // 1 grey, 2 grey and alpha, 3 RGB, 4 RGB and alpha
    bool palette = false;
    bool interlaced = false;
};
bool writePngRows(const QString& path, QSize size, const PngRows& layout = {});

struct TiffRows {
    int bits = 8;     // 1, 8 or 16 a sample
    int channels = 3; // 1 grey, 3 RGB, 4 RGB and alpha, or CMYK when `cmyk`
    bool tiled = false;
    bool separate = false; // each channel in a plane of its own
    bool minIsWhite = false;
    bool cmyk = false;
    bool unassociatedAlpha = false;
    int orientation = 1; // the TIFF orientation tag
};
bool writeTiffRows(const QString& path, QSize size, const TiffRows& layout = {});

} // namespace kelvane::test
