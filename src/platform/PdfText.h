#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace kelvane {

// The plain text of a PDF's first pages. PDFs arrive from strangers, so the text is read out of
// process under a timeout: a hostile or huge file can neither crash nor stall the caller.
class PdfText {
public:
    virtual ~PdfText() = default;

    // One entry per page, at most `maxPages`; nothing when the file cannot be opened as a PDF or
    // reading it took too long.
    virtual std::optional<QStringList> firstPages(const QString& path, int maxPages) = 0;

    static PdfText& system();
};

} // namespace kelvane
