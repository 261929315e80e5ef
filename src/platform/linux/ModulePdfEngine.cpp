#include "platform/LoadableModule.h"
#include "platform/PdfEngine.h"

namespace kelvane {

namespace {

// qpdf and poppler live in the "pdf" module, loaded on the first PDF that is opened. Without it
// every PDF reads as one that cannot be opened.
class ModulePdfEngine final : public PdfEngine {
public:
    std::shared_ptr<PdfStructure> openStructureFile(const QString& path) const override {
        const PdfEngine* engine = module();
        return engine ? engine->openStructureFile(path) : nullptr;
    }
    std::shared_ptr<PdfStructure> openStructureBytes(const QByteArray& bytes) const override {
        const PdfEngine* engine = module();
        return engine ? engine->openStructureBytes(bytes) : nullptr;
    }
    std::shared_ptr<PdfStructure> newStructure() const override {
        const PdfEngine* engine = module();
        return engine ? engine->newStructure() : nullptr;
    }
    std::unique_ptr<DrawablePdf> openDrawableFile(const QString& path) const override {
        const PdfEngine* engine = module();
        return engine ? engine->openDrawableFile(path) : nullptr;
    }
    std::unique_ptr<DrawablePdf> openDrawableBytes(const QByteArray& bytes) const override {
        const PdfEngine* engine = module();
        return engine ? engine->openDrawableBytes(bytes) : nullptr;
    }

private:
    static const PdfEngine* module() { return LoadableModule::object<PdfEngine>("pdf"); }
};

} // namespace

PdfEngine& PdfEngine::system() {
    static ModulePdfEngine engine;
    return engine;
}

} // namespace kelvane
