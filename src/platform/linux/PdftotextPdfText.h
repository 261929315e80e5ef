#pragma once

#include "platform/PdfText.h"

namespace kelvane {

class ProcessRunner;

// Page text through poppler's pdftotext, one form feed after every page.
class PdftotextPdfText final : public PdfText {
public:
    PdftotextPdfText(ProcessRunner& runner, QString program, int timeoutMs);

    std::optional<QStringList> firstPages(const QString& path, int maxPages) override;

private:
    ProcessRunner& m_runner;
    QString m_program;
    int m_timeoutMs;
};

} // namespace kelvane
