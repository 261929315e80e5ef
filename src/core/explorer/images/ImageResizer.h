#pragma once

#include <QSize>
#include <QString>
#include <QStringList>

#include <optional>

namespace kelvane {

class FileOps;
class JobControl;

// The row menu's resize and convert of images: each picture redrawn at its new size and written
// beside its source as PNG or as JPEG at 85 %, without the source's metadata. An output never
// replaces anything, the source included: a taken name gets the first free "_<n>".
namespace ImageResizer {

// The size for a picture of `source` pixels: scaled by `scale` (which wins), else fitted so its
// longer side is at most `maxDimension` (never enlarged), else unchanged. Sides are rounded half
// away from zero and at least 1.
QSize targetSize(QSize source, std::optional<double> scale, std::optional<double> maxDimension);

// The name wanted for a source's output: "<stem>.<format>", or without a format
// "<stem>_resized.png" for a PNG source and "<stem>_resized.jpg" for anything else.
QString outputFileName(const QString& sourceFileName, const QString& outputFormat);

// Resizes and converts each file in order; files that are no picture, or whose output cannot be
// drawn, encoded or written, are skipped. The files written. A job's control hears the files done
// and stops the batch between two files.
QStringList batchResizeImages(FileOps& ops, const QStringList& urls, std::optional<double> scale,
                              std::optional<double> maxDimension, const QString& outputFormat = {},
                              JobControl* control = nullptr);

} // namespace ImageResizer

} // namespace kelvane
