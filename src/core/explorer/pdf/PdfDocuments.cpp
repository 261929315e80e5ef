// qpdf's recommended mode: shared pointers only, no legacy PointerHolder.
#define POINTERHOLDER_TRANSITION 4

#include "core/explorer/pdf/PdfDocuments.h"

#include "platform/ImageFiles.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

#include <poppler/qt6/poppler-qt6.h>
#include <qpdf/Pipeline.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFPageObjectHelper.hh>
#include <qpdf/QPDFWriter.hh>

#include <cmath>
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

std::shared_ptr<QPDF> quietPdf() {
    auto pdf = QPDF::create();
    pdf->setSuppressWarnings(true);
    return pdf;
}

// Reading the page list makes a damaged page tree fail here rather than later.
PdfDocument withPages(PdfDocument doc) {
    try {
        doc.pdf->getAllPages();
        return doc;
    } catch (const std::exception&) {
        return {};
    }
}

} // namespace

PdfDocument openPdf(const QString& path) {
    // Regular files only: a FIFO or a device would block or never end.
    if (!QFileInfo(path).isFile())
        return {};
    try {
        PdfDocument doc{quietPdf(), nullptr};
        doc.pdf->processFile(QFile::encodeName(path).constData());
        return withPages(std::move(doc));
    } catch (const std::exception&) {
        return {};
    }
}

PdfDocument openPdfBytes(const QByteArray& bytes) {
    try {
        PdfDocument doc{quietPdf(), std::make_shared<QByteArray>(bytes)};
        doc.pdf->processMemoryFile("page", doc.bytes->constData(), static_cast<size_t>(doc.bytes->size()));
        return withPages(std::move(doc));
    } catch (const std::exception&) {
        return {};
    }
}

PdfDocument newPdf() {
    PdfDocument doc{quietPdf(), nullptr};
    doc.pdf->emptyPDF();
    return doc;
}

int pageCount(const PdfDocument& doc) {
    if (!doc)
        return 0;
    try {
        return static_cast<int>(doc.pdf->getAllPages().size());
    } catch (const std::exception&) {
        return 0;
    }
}

std::optional<QSizeF> pageMediaSize(const PdfDocument& doc, int index) {
    if (!doc || index < 0)
        return std::nullopt;
    try {
        const auto& pages = doc.pdf->getAllPages();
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

bool appendPage(PdfDocument& to, const PdfDocument& from, int index, int rotation) {
    if (!to || !from || index < 0)
        return false;
    try {
        const auto& pages = from.pdf->getAllPages();
        if (static_cast<size_t>(index) >= pages.size())
            return false;
        // A fresh shallow copy per use: the copied page then never shares its dictionary (and its
        // rotation) with another use of the same source page. Inherited attributes are pushed
        // first so that the copy keeps its media box and rotation.
        QPDFPageDocumentHelper(*from.pdf).pushInheritedAttributesToPage();
        QPDFPageObjectHelper copy = QPDFPageObjectHelper(pages[static_cast<size_t>(index)]).shallowCopyPage();
        QPDFPageDocumentHelper(*to.pdf).addPage(copy, false);
        if (rotation != 0)
            QPDFPageObjectHelper(to.pdf->getAllPages().back()).rotatePage(rotation, true);
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

QString writePdf(const PdfDocument& doc, QIODevice& device) {
    if (!doc)
        return QStringLiteral("No document");
    try {
        DevicePipeline pipeline(device);
        QPDFWriter writer(*doc.pdf);
        writer.setOutputPipeline(&pipeline);
        writer.write();
        return {};
    } catch (const std::exception& e) {
        const QString reason = QString::fromStdString(e.what());
        return reason.isEmpty() ? QStringLiteral("PDF write failed") : reason;
    }
}

QByteArray drawOnePagePdf(QSize points, const std::function<void(QPainter&)>& draw, QString* error) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    if (!buffer.open(QIODevice::WriteOnly)) {
        if (error)
            *error = QStringLiteral("Failed to create PDF consumer");
        return {};
    }
    {
        QPdfWriter writer(&buffer);
        writer.setResolution(72);
        writer.setPageLayout(QPageLayout(QPageSize(points, QString(), QPageSize::ExactMatch),
                                         QPageLayout::Portrait, QMarginsF(0, 0, 0, 0)));
        QPainter painter;
        if (points.isEmpty() || !painter.begin(&writer)) {
            if (error)
                *error = QStringLiteral("Failed to create PDF context");
            return {};
        }
        draw(painter);
        painter.end();
    }
    return bytes;
}

QByteArray imagePagePdf(const QImage& image, QString* error) {
    return drawOnePagePdf(
        image.size(), [&](QPainter& painter) { painter.drawImage(QPoint(0, 0), image); }, error);
}

std::unique_ptr<Poppler::Document> openPdfForDrawing(const QString& path) {
    constexpr qint64 kMaxPdfFileBytes = 512LL * 1024 * 1024;
    const auto bytes = readRegularFile(path, kMaxPdfFileBytes);
    if (!bytes)
        return nullptr;
    std::unique_ptr<Poppler::Document> document = Poppler::Document::loadFromData(*bytes);
    if (!document || document->isLocked())
        return nullptr;
    document->setRenderHint(Poppler::Document::Antialiasing);
    document->setRenderHint(Poppler::Document::TextAntialiasing);
    return document;
}

bool forEachPdfThumbnail(const QString& path, QSizeF box,
                         const std::function<void(int, const QImage&)>& page) {
    if (!QFileInfo(path).isFile())
        return false;
    // Unreadable files are expected here and answered with an empty result, not console noise.
    static const bool quiet = [] {
        Poppler::setDebugErrorFunction([](const QString&, const QVariant&) {}, QVariant());
        return true;
    }();
    Q_UNUSED(quiet);
    const std::unique_ptr<Poppler::Document> doc = Poppler::Document::load(path);
    if (!doc || doc->isLocked())
        return false;
    doc->setRenderHint(Poppler::Document::Antialiasing);
    doc->setRenderHint(Poppler::Document::TextAntialiasing);
    const int count = doc->numPages();
    for (int i = 0; i < count; ++i) {
        const std::unique_ptr<Poppler::Page> p = doc->page(i);
        if (!p)
            continue;
        const QSizeF size = p->pageSizeF();
        QImage picture;
        if (size.width() > 0 && size.height() > 0 && !box.isEmpty()) {
            const double scale = std::min(box.width() / size.width(), box.height() / size.height());
            picture = p->renderToImage(72.0 * scale, 72.0 * scale);
        }
        page(i, picture);
    }
    return true;
}

} // namespace kelvane
