#pragma once

#include "core/conversion/ConversionTools.h"
#include "core/conversion/OutputNaming.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace kelvane {

// One source on its way to one target: what every route gets.
struct RouteInput {
    QString source;    // the file or folder to convert
    QString sourceExt; // canonical, "tar.gz" for such archives
    OutputName name;   // source folder and base name
    QString target;    // canonical target or "unzip"
    ConversionTools tools;
    // Where a route tells why its source failed, when the failure count alone would hide it.
    QStringList* notices = nullptr;

    void tell(const QString& notice) const {
        if (notices)
            notices->append(notice);
    }
};

// A route's outcome: the output it created, or nothing when it failed (having removed only what
// it created itself).
using RouteResult = std::optional<QString>;

// The route a source takes, by the first row that applies.
enum class ConversionRoute { zip, tarGz, unzip, audio, video, data, document, image, pdf, none };
ConversionRoute routeFor(const QString& sourceExt, const QString& target);

RouteResult convertImageFile(const RouteInput& in);
RouteResult convertPdfFile(const RouteInput& in);
RouteResult convertDocumentFile(const RouteInput& in);
RouteResult convertAudioFile(const RouteInput& in);
RouteResult convertVideoFile(const RouteInput& in);
RouteResult convertDataFile(const RouteInput& in);
RouteResult createZipArchive(const RouteInput& in);
RouteResult createTarGzArchive(const RouteInput& in);
RouteResult extractArchive(const RouteInput& in);

// `bytes` as UTF-8 text without a leading byte-order mark; nothing when they are not UTF-8.
std::optional<QString> utf8Text(const QByteArray& bytes);

// Writes `bytes` as the route's new output; nothing when they are absent or cannot be written, or
// the conversion was cancelled.
RouteResult writeRouteBytes(const RouteInput& in, const std::optional<QByteArray>& bytes);

} // namespace kelvane
