// The PDF module: qpdf edits a document's structure, poppler draws pages and reads their text.
// Loaded on the first PDF that is opened.

// qpdf's recommended mode: shared pointers only, no legacy PointerHolder.
#define POINTERHOLDER_TRANSITION 4

#include "platform/PdfEngine.h"

#include <QFile>
#include <QIODevice>

#include <poppler-document.h>
#include <poppler-page.h>
#include <poppler-qt6.h>
#include <qpdf/Pipeline.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFPageObjectHelper.hh>
#include <qpdf/QPDFWriter.hh>

#include <cmath>
#include <mutex>
#include <stdexcept>

namespace kelvane {

namespace {

// Feeds qpdf's output into a Qt device; a failed write stops the writer.
class DevicePipeline final : public Pipeline {
public:
    explicit DevicePipeline(QIODevice& device) : Pipeline("qiodevice", nullptr), m_device(device) {}

    void write(unsigned char const* data, size_t len) override {
        while (len > 0) {
            const qint64 n = m_device.write(reinterpret_cast<const char*>(data), static_cast<qint64>(len));
            if (n <= 0)
                throw std::runtime_error(m_device.errorString().toStdString());
            data += n;
            len -= static_cast<size_t>(n);
        }
    }
    void finish() override {}

private:
    QIODevice& m_device;
};

class QpdfStructure final : public PdfStructure {
public:
    // Documents read from memory keep their bytes here, as the reader refers to them.
    explicit QpdfStructure(QByteArray bytes = {}) : m_pdf(QPDF::create()), m_bytes(std::move(bytes)) {
        m_pdf->setSuppressWarnings(true);
    }

    QPDF& pdf() const { return *m_pdf; }
    const QByteArray& bytes() const { return m_bytes; }

    int pageCount() const override {
        try {
            return static_cast<int>(m_pdf->getAllPages().size());
        } catch (const std::exception&) {
            return 0;
        }
    }

    std::optional<QSizeF> mediaSize(int index) const override {
        if (index < 0)
            return std::nullopt;
        try {
            const auto& pages = m_pdf->getAllPages();
            if (static_cast<size_t>(index) >= pages.size())
                return std::nullopt;
            QPDFObjectHandle box = QPDFPageObjectHelper(pages[static_cast<size_t>(index)]).getMediaBox();
            if (!box.isRectangle())
                return std::nullopt;
            const QPDFObjectHandle::Rectangle r = box.getArrayAsRectangle();
            return QSizeF(std::abs(r.urx - r.llx), std::abs(r.ury - r.lly));
        } catch (const std::exception&) {
            return std::nullopt;
        }
    }

    bool setMediaSize(int index, QSizeF size) override {
        if (index < 0)
            return false;
        try {
            const auto& pages = m_pdf->getAllPages();
            if (static_cast<size_t>(index) >= pages.size())
                return false;
            QPDFObjectHandle page = pages[static_cast<size_t>(index)];
            page.replaceKey("/MediaBox", QPDFObjectHandle::newArray(
                                             QPDFObjectHandle::Rectangle(0, 0, size.width(), size.height())));
            return true;
        } catch (const std::exception&) {
            return false;
        }
    }

    bool appendPage(const PdfStructure& source, int index, int rotation) override {
        if (index < 0)
            return false;
        QPDF& from = static_cast<const QpdfStructure&>(source).pdf();
        try {
            const auto& pages = from.getAllPages();
            if (static_cast<size_t>(index) >= pages.size())
                return false;
            // A fresh shallow copy per use: the copied page then never shares its dictionary (and
            // its rotation) with another use of the same source page. Inherited attributes are
            // pushed first so that the copy keeps its media box and rotation.
            QPDFPageDocumentHelper(from).pushInheritedAttributesToPage();
            QPDFPageObjectHelper copy = QPDFPageObjectHelper(pages[static_cast<size_t>(index)]).shallowCopyPage();
            QPDFPageDocumentHelper(*m_pdf).addPage(copy, false);
            if (rotation != 0)
                QPDFPageObjectHelper(m_pdf->getAllPages().back()).rotatePage(rotation, true);
            return true;
        } catch (const std::exception&) {
            return false;
        }
    }

    QString write(QIODevice& device) const override {
        try {
            DevicePipeline pipeline(device);
            QPDFWriter writer(*m_pdf);
            writer.setOutputPipeline(&pipeline);
            writer.write();
            return {};
        } catch (const std::exception& e) {
            const QString reason = QString::fromStdString(e.what());
            return reason.isEmpty() ? QStringLiteral("PDF write failed") : reason;
        }
    }

private:
    std::shared_ptr<QPDF> m_pdf;
    QByteArray m_bytes;
};

// Reading the page list makes a damaged page tree fail here rather than later.
std::shared_ptr<PdfStructure> withPages(std::shared_ptr<QpdfStructure> doc) {
    try {
        doc->pdf().getAllPages();
        return doc;
    } catch (const std::exception&) {
        return nullptr;
    }
}

// The qt6 reader draws; the cpp reader gives each character's box and font, which the qt6 one
// does not. The latter is opened on the first question for characters.
class PopplerDrawable final : public DrawablePdf {
public:
    PopplerDrawable(std::unique_ptr<Poppler::Document> document, QString path, QByteArray bytes)
        : m_document(std::move(document)), m_path(std::move(path)), m_bytes(std::move(bytes)) {
        m_document->setRenderHint(Poppler::Document::Antialiasing);
        m_document->setRenderHint(Poppler::Document::TextAntialiasing);
    }

    int pageCount() const override { return m_document->numPages(); }

    std::optional<QSizeF> pageSize(int index) const override {
        if (const std::unique_ptr<Poppler::Page> page = pageAt(index))
            return page->pageSizeF();
        return std::nullopt;
    }

    QImage render(int index, double dpi) const override {
        const std::unique_ptr<Poppler::Page> page = pageAt(index);
        return page ? page->renderToImage(dpi, dpi) : QImage();
    }

    QString text(int index) const override {
        const std::unique_ptr<Poppler::Page> page = pageAt(index);
        return page ? page->text(QRectF()) : QString();
    }

    // The reader's words as characters, one per code point: its character boxes are indexed that
    // way, so a character outside the Basic Multilingual Plane stays one whole pair.
    QList<PdfTextChar> textChars(int index) const override {
        const poppler::document* reader = textDocument();
        if (!reader || index < 0 || index >= reader->pages())
            return {};
        const std::unique_ptr<poppler::page> page(reader->create_page(index));
        if (!page)
            return {};
        QList<PdfTextChar> chars;
        for (const poppler::text_box& word : page->text_list(poppler::page::text_list_include_font)) {
            const poppler::ustring utf16 = word.text();
            const QString wordText = QString::fromUtf16(reinterpret_cast<const char16_t*>(utf16.data()),
                                                        qsizetype(utf16.size()));
            const double fontSize = word.has_font_info() ? word.get_font_size() : 0;
            size_t box = 0;
            for (qsizetype i = 0; i < wordText.size(); ++box) {
                const qsizetype units = (wordText[i].isHighSurrogate() && i + 1 < wordText.size() &&
                                         wordText[i + 1].isLowSurrogate())
                                            ? 2
                                            : 1;
                PdfTextChar c;
                c.text = wordText.mid(i, units);
                i += units;
                const poppler::rectf r = word.char_bbox(box);
                c.bounds = QRectF(r.left(), r.top(), r.width(), r.height());
                // The reader answers an index past its boxes with an empty one, but does not check
                // the index for font names: ask only for characters that have a box.
                if (fontSize > 0 && r.width() > 0 && r.height() > 0) {
                    c.fontSize = fontSize;
                    c.fontName = QString::fromStdString(word.get_font_name(int(box)));
                }
                chars.append(c);
            }
        }
        return chars;
    }

private:
    std::unique_ptr<Poppler::Page> pageAt(int index) const {
        if (index < 0 || index >= m_document->numPages())
            return nullptr;
        return m_document->page(index);
    }

    // Null when the cpp reader cannot open the document or finds it locked.
    const poppler::document* textDocument() const {
        std::call_once(m_textOpened, [this] {
            m_text.reset(m_path.isEmpty()
                             ? poppler::document::load_from_raw_data(m_bytes.constData(), int(m_bytes.size()))
                             : poppler::document::load_from_file(QFile::encodeName(m_path).toStdString()));
            if (m_text && m_text->is_locked())
                m_text.reset();
        });
        return m_text.get();
    }

    std::unique_ptr<Poppler::Document> m_document;
    QString m_path;   // empty when read from bytes
    QByteArray m_bytes; // the cpp reader refers to them
    mutable std::once_flag m_textOpened;
    mutable std::unique_ptr<poppler::document> m_text;
};

std::unique_ptr<DrawablePdf> drawable(std::unique_ptr<Poppler::Document> document, QString path,
                                      QByteArray bytes) {
    if (!document || document->isLocked())
        return nullptr;
    return std::make_unique<PopplerDrawable>(std::move(document), std::move(path), std::move(bytes));
}

class PopplerQpdfEngine final : public PdfEngine {
public:
    std::shared_ptr<PdfStructure> openStructureFile(const QString& path) const override {
        try {
            auto doc = std::make_shared<QpdfStructure>();
            doc->pdf().processFile(QFile::encodeName(path).constData());
            return withPages(std::move(doc));
        } catch (const std::exception&) {
            return nullptr;
        }
    }

    std::shared_ptr<PdfStructure> openStructureBytes(const QByteArray& bytes) const override {
        try {
            auto doc = std::make_shared<QpdfStructure>(bytes);
            doc->pdf().processMemoryFile("page", doc->bytes().constData(), static_cast<size_t>(doc->bytes().size()));
            return withPages(std::move(doc));
        } catch (const std::exception&) {
            return nullptr;
        }
    }

    std::shared_ptr<PdfStructure> newStructure() const override {
        auto doc = std::make_shared<QpdfStructure>();
        doc->pdf().emptyPDF();
        return doc;
    }

    std::unique_ptr<DrawablePdf> openDrawableFile(const QString& path) const override {
        static std::once_flag quiet;
        std::call_once(quiet, [] { Poppler::setDebugErrorFunction([](const QString&, const QVariant&) {}, QVariant()); });
        return drawable(Poppler::Document::load(path), path, {});
    }

    std::unique_ptr<DrawablePdf> openDrawableBytes(const QByteArray& bytes) const override {
        return drawable(Poppler::Document::loadFromData(bytes), {}, bytes);
    }
};

} // namespace

} // namespace kelvane

extern "C" Q_DECL_EXPORT void* kelvane_module_entry() {
    static kelvane::PopplerQpdfEngine engine;
    return static_cast<kelvane::PdfEngine*>(&engine);
}
