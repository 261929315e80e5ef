// Packing any source into a new archive next to it, and extracting an archive into a new folder.
#include "core/conversion/ArchiveCodec.h"
#include "core/conversion/ConversionRoutes.h"

#include <QDir>
#include <QFileInfo>

namespace kelvane {

namespace {

// The checks run left to right: the staged path is used only once the output is valid, and
// commit() is reached only after a complete archive.
RouteResult createArchive(const RouteInput& in, ArchiveCodec::Format format) {
    StagedOutput staged(in.tools, in.name.baseDir, in.name.baseName, in.target);
    if (!staged.isValid() || !ArchiveCodec::create(in.source, staged.path(), format, in.tools.cancelled))
        return std::nullopt;
    return staged.commit();
}

} // namespace

RouteResult createZipArchive(const RouteInput& in) {
    return createArchive(in, ArchiveCodec::Format::zip);
}

RouteResult createTarGzArchive(const RouteInput& in) {
    return createArchive(in, ArchiveCodec::Format::tarGz);
}

RouteResult extractArchive(const RouteInput& in) {
    QString name = in.name.baseName;
    // The test ignores case and the rest of the name keeps its own: "Site.TAR" gives the folder
    // "Site".
    if (name.toLower().endsWith(QLatin1String(".tar")))
        name.chop(4);
    StagedOutput staged(in.tools, in.name.baseDir, name, QString());
    // extract needs an existing empty folder. mkdir makes it and fails if something already has
    // that name, so nothing is unpacked among older files.
    if (!staged.isValid() || !QDir().mkdir(staged.path()) ||
        !ArchiveCodec::extract(in.source, staged.path(), {}, in.tools.cancelled))
        return std::nullopt;
    return staged.commit();
}

} // namespace kelvane
