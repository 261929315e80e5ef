#pragma once

#include "core/common/RawEnum.h"

#include <QString>
#include <QStringList>
#include <QTimeZone>

#include <optional>

namespace kelvane {

class Clock;
class PdfText;

// What kind of document a PDF is; the raw value is the notification label.
enum class PDFCategory { invoice, certificate, bankStatement, resume, presentation, ebook, general };

template <> struct RawEnumTable<PDFCategory> {
    static constexpr std::array table{
        std::pair{PDFCategory::invoice, std::string_view("Receipt / Invoice")},
        std::pair{PDFCategory::certificate, std::string_view("Certificate / Attest")},
        std::pair{PDFCategory::bankStatement, std::string_view("Bank Statement")},
        std::pair{PDFCategory::resume, std::string_view("Resume / CV")},
        std::pair{PDFCategory::presentation, std::string_view("Presentation / Slides")},
        std::pair{PDFCategory::ebook, std::string_view("E-Book / Manual")},
        std::pair{PDFCategory::general, std::string_view("General Document")},
    };
};

// The folder under Documents that takes PDFs of this category.
QString destinationFolder(PDFCategory category);

struct PdfAnalysis {
    PDFCategory category = PDFCategory::general;
    std::optional<QString> suggestedName;
};

// Classifies a PDF by keywords in the text of its first three pages and proposes a dated name.
// Reads only; holds no changing state, so any thread may call.
class DocumentClassifier {
public:
    DocumentClassifier(PdfText& text, const Clock& clock, QTimeZone timeZone);

    static DocumentClassifier& shared();

    PdfAnalysis analyzePDF(const QString& path) const;
    // The two halves of analyzePDF, so the slow reading can run ahead of the filing: the text of
    // the first pages (nothing for a file that is no readable PDF), and the analysis of that text.
    std::optional<QStringList> readPages(const QString& path) const;
    PdfAnalysis classify(const QString& path, const std::optional<QStringList>& pages) const;

    static const QStringList invoiceKeywords;
    static const QStringList certificateKeywords;
    static const QStringList bankKeywords;
    static const QStringList resumeKeywords;

private:
    PdfText& m_text;
    const Clock& m_clock;
    const QTimeZone m_timeZone;
};

} // namespace kelvane
