/*
 * Sorts a PDF into a category by searching its text for keywords, and builds a dated file name to
 * go with it. Reading and deciding are separate steps: analyzePDF() runs both, or a caller fetches
 * the pages first and hands them to classify() later. The keyword lists are tried in a fixed order
 * and the first hit decides, so that order is part of the result.
 */
#include "core/triage/DocumentClassifier.h"

#include "core/common/PathNames.h"
#include "platform/Clock.h"
#include "platform/PdfText.h"

#include <algorithm>

namespace kelvane {

namespace {

constexpr int kPagesRead = 3;

bool containsAny(const QString& text, const QStringList& keywords) {
    return std::any_of(keywords.cbegin(), keywords.cend(),
                       [&](const QString& keyword) { return text.contains(keyword); });
}

// Typeset PDFs may carry ligatures as single characters ("ﬁ" for "fi"), which no keyword holds.
QString withoutLigatures(QString text) {
    // Runs backwards because a replacement can lengthen the text: "certiﬁcate" grows from 10 to 11
    // characters. Going from the end, the positions still to be visited do not shift.
    for (qsizetype i = text.size() - 1; i >= 0; --i) {
        const char16_t c = text.at(i).unicode();
        if (c >= 0xFB00 && c <= 0xFB06)
            text.replace(i, 1, QString(QChar(c)).normalized(QString::NormalizationForm_KC));
    }
    return text;
}

QString vendor(const QString& text) {
    static const std::pair<const char*, const char*> vendors[] = {{"apple", "Apple"},
                                                                  {"amazon", "Amazon"},
                                                                  {"stripe", "Stripe"},
                                                                  {"google", "Google"},
                                                                  {"uber", "Uber"}};
    // Expects lower-case text. The table order decides when several names occur: a text with both
    // "amazon" and "apple" yields "Apple".
    for (const auto& [needle, name] : vendors) {
        if (text.contains(QLatin1String(needle)))
            return QLatin1String(name);
    }
    return QStringLiteral("Receipt");
}

} // namespace

// Entries in all four lists must be lower case and free of ligatures, because they are compared
// case-sensitively with text that classify() has already lowered and expanded.
const QStringList DocumentClassifier::invoiceKeywords = {QStringLiteral("invoice"),
                                                         QStringLiteral("receipt"),
                                                         QStringLiteral("bill to"),
                                                         QStringLiteral("tax invoice"),
                                                         QStringLiteral("order confirmation"),
                                                         QStringLiteral("payment received"),
                                                         QStringLiteral("subtotal"),
                                                         QStringLiteral("amount due"),
                                                         QStringLiteral("vat number")};
const QStringList DocumentClassifier::certificateKeywords = {
    QStringLiteral("inschrijvingsattest"), QStringLiteral("attest"),
    QStringLiteral("certificate"),         QStringLiteral("certification"),
    QStringLiteral("certificat"),          QStringLiteral("diploma"),
    QStringLiteral("academic record"),     QStringLiteral("enrollment certificate")};
const QStringList DocumentClassifier::bankKeywords = {QStringLiteral("account statement"),
                                                      QStringLiteral("bank statement"),
                                                      QStringLiteral("rekeningafschrift"),
                                                      QStringLiteral("iban"),
                                                      QStringLiteral("bic"),
                                                      QStringLiteral("opening balance"),
                                                      QStringLiteral("closing balance"),
                                                      QStringLiteral("saldo")};
const QStringList DocumentClassifier::resumeKeywords = {
    QStringLiteral("curriculum vitae"), QStringLiteral("resume"),    QStringLiteral("cv"),
    QStringLiteral("work experience"),  QStringLiteral("education"), QStringLiteral("skills & abilities")};

QString destinationFolder(PDFCategory category) {
    // There is no default label, so a compiler that checks enum switches can point out a category
    // added later without a folder.
    switch (category) {
    case PDFCategory::invoice:
        return QStringLiteral("Receipts");
    case PDFCategory::certificate:
        return QStringLiteral("Certificates");
    case PDFCategory::bankStatement:
        return QStringLiteral("Financial Statements");
    case PDFCategory::resume:
        return QStringLiteral("Career");
    case PDFCategory::presentation:
        return QStringLiteral("Presentations");
    case PDFCategory::ebook:
        return QStringLiteral("Books & Manuals");
    case PDFCategory::general:
        break;
    }
    return QStringLiteral("Documents");
}

DocumentClassifier::DocumentClassifier(PdfText& text, const Clock& clock, QTimeZone timeZone)
    : m_text(text), m_clock(clock), m_timeZone(std::move(timeZone)) {}

DocumentClassifier& DocumentClassifier::shared() {
    // Allocated once and never deleted, so the reference stays valid even while other statics are
    // destroyed at exit.
    static DocumentClassifier* classifier =
        new DocumentClassifier(PdfText::system(), Clock::system(), QTimeZone::systemTimeZone());
    return *classifier;
}

PdfAnalysis DocumentClassifier::analyzePDF(const QString& path) const {
    return classify(path, readPages(path));
}

std::optional<QStringList> DocumentClassifier::readPages(const QString& path) const {
    return m_text.firstPages(path, kPagesRead);
}

PdfAnalysis DocumentClassifier::classify(const QString& path, const std::optional<QStringList>& pages) const {
    // No pages at all means the file could not be read, and no name is suggested. A PDF whose
    // pages hold no text goes on below and still gets a dated name.
    if (!pages)
        return {PDFCategory::general, std::nullopt};

    QString text;
    for (const QString& page : *pages) {
        // The space keeps words of neighbouring pages apart: without it, a page ending in "c"
        // followed by one starting with "v" would produce the keyword "cv".
        if (!page.isEmpty())
            text += withoutLigatures(page.toLower()) + QLatin1Char(' ');
    }
    // The Gregorian calendar and ASCII digits, whatever the locale.
    const QString today = m_clock.now().toTimeZone(m_timeZone).date().toString(QStringLiteral("yyyy-MM-dd"));
    const QString fileName = lastPathComponent(path);

    const QString lowerName = fileName.toLower();
    // Certificates come first, and only they are also recognised by file name. On 5 March 2024,
    // "Attest.pdf" becomes "2024-03-05_Certificate_Attest.pdf" even if its pages hold no text. A
    // text with both "certificate" and "invoice" ends here too.
    for (const QString& keyword : certificateKeywords) {
        if (text.contains(keyword) || lowerName.contains(keyword)) {
            return {PDFCategory::certificate, today + QStringLiteral("_Certificate_") +
                                                  deletingPathExtension(fileName) + QStringLiteral(".pdf")};
        }
    }
    // Tested before the bank keywords because an invoice often prints an IBAN for payment; in the
    // other order, such an invoice would be filed as a bank statement.
    if (containsAny(text, invoiceKeywords))
        return {PDFCategory::invoice,
                today + QLatin1Char('_') + vendor(text) + QStringLiteral("_Receipt.pdf")};
    if (containsAny(text, bankKeywords))
        return {PDFCategory::bankStatement, today + QStringLiteral("_Bank_Statement.pdf")};
    if (containsAny(text, resumeKeywords))
        return {PDFCategory::resume, today + QStringLiteral("_Resume.pdf")};
    // The file name keeps its own extension here, so "scan.pdf" becomes "2024-03-05_scan.pdf".
    return {PDFCategory::general, today + QLatin1Char('_') + fileName};
}

} // namespace kelvane
