/*
 * Picks the converter for a source and target, and holds two steps that routes share: decoding
 * bytes to text and writing the result. routeFor tries its tests from top to bottom and the first
 * match wins, so their order is part of the result. Both helpers report failure as an empty
 * optional, and writeRouteBytes also accepts one, so a route can pass on a failed conversion
 * without testing it.
 */
#include "core/conversion/ConversionRoutes.h"

#include "core/conversion/FormatWheelState.h"
#include "platform/FileOps.h"

#include <QStringDecoder>

namespace kelvane {

namespace {

bool isOneOf(const QString& value, std::initializer_list<const char*> list) {
    for (const char* item : list) {
        if (value == QLatin1String(item))
            return true;
    }
    return false;
}

} // namespace

ConversionRoute routeFor(const QString& sourceExt, const QString& target) {
    // Archive targets are settled before the source is looked at, so an image bound for "zip" is
    // packed, not converted.
    if (target == QLatin1String("zip"))
        return ConversionRoute::zip;
    if (target == QLatin1String("tar.gz"))
        return ConversionRoute::tarGz;
    if (target == QLatin1String("unzip"))
        return ConversionRoute::unzip;
    if (FormatWheelState::audioExtensions.contains(sourceExt) &&
        isOneOf(target, {"mp3", "m4a", "wav", "flac", "aiff", "aac", "ogg", "caf"}))
        return ConversionRoute::audio;
    if (FormatWheelState::videoExtensions.contains(sourceExt) &&
        isOneOf(target, {"mp4", "mov", "webm", "gif", "mp3", "m4a", "wav"}))
        return ConversionRoute::video;
    if (FormatWheelState::dataExtensions.contains(sourceExt) && isOneOf(target, {"json", "csv", "tsv", "plist", "txt"}))
        return ConversionRoute::data;
    if (FormatWheelState::documentExtensions.contains(sourceExt) &&
        isOneOf(target, {"pdf", "docx", "doc", "rtf", "txt", "md", "html", "odt", "pages"}))
        return ConversionRoute::document;
    // From here on the target is not tested, so the image and PDF routes receive whatever target
    // was asked for.
    if (FormatWheelState::imageExtensions.contains(sourceExt))
        return ConversionRoute::image;
    if (sourceExt == QLatin1String("pdf"))
        return ConversionRoute::pdf;
    return ConversionRoute::none;
}

std::optional<QString> utf8Text(const QByteArray& bytes) {
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    // The decoder works lazily: converting to QString runs it. With auto here, hasError() would be
    // asked before anything was decoded.
    QString text = decoder(bytes);
    if (decoder.hasError())
        return std::nullopt;
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    return text;
}

RouteResult writeRouteBytes(const RouteInput& in, const std::optional<QByteArray>& bytes) {
    if (!bytes || in.tools.isCancelled())
        return std::nullopt;
    return writeOutputBytes(*in.tools.files, in.name.baseDir, in.name.baseName, in.target, *bytes);
}

} // namespace kelvane
