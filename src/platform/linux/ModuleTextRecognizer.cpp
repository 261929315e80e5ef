#include "platform/LoadableModule.h"
#include "platform/TextRecognizer.h"

namespace kelvane {

namespace {

// Tesseract lives in the "ocr" module, loaded on the first recognition.
class ModuleTextRecognizer final : public TextRecognizer {
public:
    RecognizedText recognize(const QImage& image) const override {
        const TextRecognizer* engine = LoadableModule::object<TextRecognizer>("ocr");
        if (!engine)
            return {{}, QStringLiteral("Text recognition is not available.")};
        return engine->recognize(image);
    }
};

} // namespace

TextRecognizer& TextRecognizer::system() {
    static ModuleTextRecognizer recognizer;
    return recognizer;
}

} // namespace kelvane
