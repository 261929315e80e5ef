#include "platform/ImageMetadata.h"
#include "platform/LoadableModule.h"

namespace kelvane {

namespace {

// Exiv2 lives in the "exif" module, loaded on the first metadata read or rewrite.
class ModuleImageMetadata final : public ImageMetadata {
public:
    ImageExif readExif(const QString& path) const override {
        const ImageMetadata* metadata = module();
        return metadata ? metadata->readExif(path) : ImageExif();
    }

    QByteArray withoutGPS(const QByteArray& bytes) const override {
        const ImageMetadata* metadata = module();
        return metadata ? metadata->withoutGPS(bytes) : QByteArray();
    }

private:
    static const ImageMetadata* module() { return LoadableModule::object<ImageMetadata>("exif"); }
};

} // namespace

ImageMetadata& ImageMetadata::system() {
    static ModuleImageMetadata metadata;
    return metadata;
}

} // namespace kelvane
