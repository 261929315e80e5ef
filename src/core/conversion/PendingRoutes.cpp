// Routes that are not built yet: they fail cleanly and leave nothing behind.
#include "core/conversion/ConversionRoutes.h"

namespace kelvane {

RouteResult convertDocumentFile(const RouteInput&) {
    return std::nullopt;
}
RouteResult convertAudioFile(const RouteInput&) {
    return std::nullopt;
}
RouteResult convertVideoFile(const RouteInput&) {
    return std::nullopt;
}
RouteResult convertDataFile(const RouteInput&) {
    return std::nullopt;
}
RouteResult createZipArchive(const RouteInput&) {
    return std::nullopt;
}
RouteResult createTarGzArchive(const RouteInput&) {
    return std::nullopt;
}
RouteResult extractArchive(const RouteInput&) {
    return std::nullopt;
}

} // namespace kelvane
