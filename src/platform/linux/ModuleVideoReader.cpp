#include "platform/LoadableModule.h"
#include "platform/VideoReader.h"

namespace kelvane {

namespace {

// The ffmpeg libraries live in the "video" module, loaded on the first read. Without it every
// file reads as one without video.
class ModuleVideoReader final : public VideoReader {
public:
    std::optional<double> duration(const QString& path) const override {
        const VideoReader* reader = module();
        return reader ? reader->duration(path) : std::nullopt;
    }

    QList<QImage> framesAt(const QString& path, const QList<double>& times, int maxSide,
                           const std::function<bool()>& proceed) const override {
        const VideoReader* reader = module();
        return reader ? reader->framesAt(path, times, maxSide, proceed) : QList<QImage>();
    }

private:
    static const VideoReader* module() { return LoadableModule::object<VideoReader>("video"); }
};

} // namespace

VideoReader& VideoReader::system() {
    static ModuleVideoReader reader;
    return reader;
}

} // namespace kelvane
