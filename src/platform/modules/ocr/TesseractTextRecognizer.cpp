// The text recognition module: loaded on the first recognition.
#include "platform/TextRecognizer.h"

#include <tesseract/baseapi.h>
#include <tesseract/resultiterator.h>

#include <omp.h>

#include <algorithm>
#include <memory>

namespace kelvane {

namespace {

// English recognition with Tesseract's neural engine. One engine per call: an engine must not be
// shared between threads, and loading the model costs little next to the recognition itself.
class TesseractTextRecognizer final : public TextRecognizer {
public:
    RecognizedText recognize(const QImage& image) const override {
        if (image.isNull())
            return {{}, QStringLiteral("The image is empty.")};
        // The engine asks OpenMP for a fixed number of threads per step; on a busy machine those
        // spin against each other and a line takes seconds. Dynamic mode lets the runtime give
        // fewer threads when the cores are taken. The setting belongs to the calling thread.
        omp_set_dynamic(1);
        tesseract::TessBaseAPI api;
        if (api.Init(nullptr, "eng", tesseract::OEM_LSTM_ONLY) != 0)
            return {{}, QStringLiteral("The English text recognition data could not be loaded.")};
        api.SetVariable("debug_file", "/dev/null");
        api.SetPageSegMode(tesseract::PSM_AUTO);

        const QImage rgba = image.convertToFormat(QImage::Format_RGBA8888);
        api.SetImage(rgba.constBits(), rgba.width(), rgba.height(), 4, static_cast<int>(rgba.bytesPerLine()));
        // Screens are near 96 dpi (twice that on dense displays); a stated resolution keeps the
        // engine from guessing.
        api.SetSourceResolution(static_cast<int>(96 * std::max<qreal>(image.devicePixelRatio(), 1.0)));
        if (api.Recognize(nullptr) != 0)
            return {{}, QStringLiteral("Text recognition failed.")};

        RecognizedText result;
        std::unique_ptr<tesseract::ResultIterator> it(api.GetIterator());
        if (!it)
            return result;
        do {
            std::unique_ptr<char[]> text(it->GetUTF8Text(tesseract::RIL_TEXTLINE));
            if (!text)
                continue;
            const QString line = QString::fromUtf8(text.get()).trimmed();
            if (!line.isEmpty())
                result.lines.append(line);
        } while (it->Next(tesseract::RIL_TEXTLINE));
        api.End();
        return result;
    }
};

} // namespace

} // namespace kelvane

extern "C" Q_DECL_EXPORT void* kelvane_module_entry() {
    static kelvane::TesseractTextRecognizer recognizer;
    return static_cast<kelvane::TextRecognizer*>(&recognizer);
}
