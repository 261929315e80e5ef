/*
 * Converts a batch of sources one at a time. Each path loses its trailing slashes and is reduced
 * to its canonical extension, and that extension and the target select the route that runs. A
 * route answers with an optional output, and the loop turns that into an appended path or a
 * failure count. Duplication loops the same way, but feeds a generator of candidate names to
 * copyToFreeName.
 */
#include "core/conversion/FileConversion.h"

#include "core/common/PathNames.h"
#include "core/conversion/ConversionRoutes.h"
#include "core/conversion/FormatWheelState.h"
#include "platform/FileOps.h"

#include <QDir>

namespace kelvane {

namespace {

RouteResult runRoute(ConversionRoute route, const RouteInput& in) {
    switch (route) {
    case ConversionRoute::zip:
        return createZipArchive(in);
    case ConversionRoute::tarGz:
        return createTarGzArchive(in);
    case ConversionRoute::unzip:
        return extractArchive(in);
    case ConversionRoute::audio:
        return convertAudioFile(in);
    case ConversionRoute::video:
        return convertVideoFile(in);
    case ConversionRoute::data:
        return convertDataFile(in);
    case ConversionRoute::document:
        return convertDocumentFile(in);
    case ConversionRoute::image:
        return convertImageFile(in);
    case ConversionRoute::pdf:
        return convertPdfFile(in);
    case ConversionRoute::none:
        break;
    }
    return std::nullopt;
}

// Attempt 0 turns "a.txt" into "a copy.txt" and attempt 1 into "a copy 2.txt", because the number
// shown is attempt + 1.
QString duplicateCandidate(const QString& path, int attempt) {
    const QString name = lastPathComponent(path);
    const QString ext = pathExtension(name);
    QString copy = deletingPathExtension(name) + QStringLiteral(" copy");
    if (attempt > 0)
        copy += QLatin1Char(' ') + QString::number(attempt + 1);
    if (!ext.isEmpty())
        copy += QLatin1Char('.') + ext;
    return QDir(parentPath(path)).filePath(copy);
}

} // namespace

FileConversion::FileConversion(ConversionTools tools) : m_tools(std::move(tools)) {}

FileConversionResult FileConversion::run(const QStringList& files, const QString& wanted) const {
    const QString target = FormatWheelState::canonicalExt(wanted);
    FileConversionResult result;
    for (QString source : files) {
        // Sources left over after a cancel are counted nowhere, so outputs, failures and skipped
        // can add up to less than the list.
        if (m_tools.isCancelled())
            break;
        // The size check keeps the root "/" whole; "/a/b//" becomes "/a/b".
        while (source.size() > 1 && source.endsWith(QLatin1Char('/')))
            source.chop(1);
        const QString sourceExt = FormatWheelState::sourceExtension(source);
        // Both sides are canonical, so "photo.jpeg" with target "jpg" is skipped. "unzip" is an
        // action rather than a format and is exempt from the comparison.
        if (target != QLatin1String("unzip") && sourceExt == target) {
            ++result.skipped;
            continue;
        }
        const RouteInput in{source, sourceExt, OutputName::of(source), target, m_tools, &result.notices};
        if (const RouteResult output = runRoute(routeFor(sourceExt, target), in))
            result.outputs.append(*output);
        else
            ++result.failures;
    }
    return result;
}

QStringList FileConversion::duplicate(FileOps& files, const QStringList& paths, const std::atomic_bool* cancel) {
    QStringList copies;
    for (QString path : paths) {
        if (cancel && cancel->load())
            break;
        while (path.size() > 1 && path.endsWith(QLatin1Char('/')))
            path.chop(1);
        if (!itemExists(path))
            continue;
        if (const auto copy = copyToFreeName(
                files, path, [&path](int attempt) { return duplicateCandidate(path, attempt); }, 10000, nullptr,
                cancel))
            copies.append(*copy);
    }
    return copies;
}

} // namespace kelvane
