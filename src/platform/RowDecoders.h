#pragma once

#include <QImage>

#include <optional>

class QIODevice;

namespace kelvane {

// PNG and TIFF decoded by rows straight from the file and shrunk while they are read, so a large
// picture costs about its small result, never the whole picture nor the whole file. Each takes a
// device at the start of the file and gives:
// - nothing when the file is not of its format, the picture is too small for shrinking to be worth
//   it, or it is stored in a variant left to a whole decode (the device's position is then
//   undefined);
// - a null image when the picture is damaged or records more than kMaxImageSourcePixels;
// - else the picture fitted into `maxSide`, its stored orientation applied as the image reader
//   applies it.
std::optional<QImage> shrinkPng(QIODevice& file, int maxSide);
std::optional<QImage> shrinkTiff(QIODevice& file, int maxSide);

} // namespace kelvane
