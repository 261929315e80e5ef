#pragma once

#include <QByteArray>
#include <QImageIOHandler>
#include <QSize>
#include <QString>

namespace kelvane::test {

// Small media files made by the test itself. Each returns false when the tool it needs is missing.

// A gradient picture; `transform` is stored as the EXIF orientation where the format has one.
bool writeImage(const QString& path, QSize size, const char* format = nullptr,
                QImageIOHandler::Transformations transform = QImageIOHandler::TransformationNone);
// A PDF of `pages` A4 portrait pages, each with its number written on it.
bool writePdf(const QString& path, int pages = 1);
// HEIC through libheif's encoder.
bool writeHeic(const QString& path, QSize size);
// `heic` with every size its container records set to `recorded` (only those that were `of`, when
// given): the coded pixels stay as they are, so a decoder that trusts the pixels alone still gives
// the small picture.
QByteArray recordingSize(QByteArray heic, QSize recorded, QSize of = {});
// A test-pattern video through ffmpeg, `seconds` long.
bool writeVideo(const QString& path, QSize size, double seconds);
// A tone through ffmpeg, `seconds` long, encoded as the extension says.
bool writeAudio(const QString& path, double seconds);

} // namespace kelvane::test
