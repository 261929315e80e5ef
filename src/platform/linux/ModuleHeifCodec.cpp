/*
 * Passes each HEIF request to the codec object of the "heif" module and gives a neutral answer
 * when there is none: an invalid size, a null image or an error text. Callers reach it through one
 * shared instance and need no check for the module themselves.
 */
#include "platform/HeifCodec.h"
#include "platform/LoadableModule.h"

namespace kelvane {

namespace {

// libheif lives in the "heif" module, loaded on the first HEIF picture.
class ModuleHeifCodec final : public HeifCodec {
public:
    QSize imageSize(const QString& path) const override {
        const HeifCodec* codec = module();
        return codec ? codec->imageSize(path) : QSize();
    }

    QSize imageSize(const QByteArray& bytes) const override {
        const HeifCodec* codec = module();
        return codec ? codec->imageSize(bytes) : QSize();
    }

    QImage decode(const QByteArray& bytes, int maxSide, bool standIn) const override {
        const HeifCodec* codec = module();
        return codec ? codec->decode(bytes, maxSide, standIn) : QImage();
    }

    // A non-empty text reports the missing module, since there is no image or size whose absence
    // could show it.
    QString encode(const QImage& image, int quality, QIODevice& device) const override {
        const HeifCodec* codec = module();
        if (!codec)
            return QStringLiteral("HEIC encoding is not available.");
        return codec->encode(image, quality, device);
    }

private:
    static const HeifCodec* module() { return LoadableModule::object<HeifCodec>("heif"); }
};

} // namespace

HeifCodec& HeifCodec::system() {
    static ModuleHeifCodec codec;
    return codec;
}

} // namespace kelvane
