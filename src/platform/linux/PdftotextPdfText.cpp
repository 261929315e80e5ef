#include "platform/linux/PdftotextPdfText.h"

#include "platform/ProcessRunner.h"

#include <QFileInfo>

namespace kelvane {

PdftotextPdfText::PdftotextPdfText(ProcessRunner& runner, QString program, int timeoutMs)
    : m_runner(runner), m_program(std::move(program)), m_timeoutMs(timeoutMs) {}

std::optional<QStringList> PdftotextPdfText::firstPages(const QString& path, int maxPages) {
    const QFileInfo info(path);
    // Regular files only: a fifo would block the reader until the timeout.
    if (m_program.isEmpty() || maxPages < 1 || !info.isFile())
        return std::nullopt;
    // pdftotext takes no "--": an absolute path can never be read as an option.
    const QString absolute = info.absoluteFilePath();
    const ProcessResult result =
        m_runner.run(m_program,
                     {QStringLiteral("-q"), QStringLiteral("-enc"), QStringLiteral("UTF-8"),
                      QStringLiteral("-l"), QString::number(maxPages), absolute, QStringLiteral("-")},
                     m_timeoutMs);
    if (!result.succeeded())
        return std::nullopt;
    QStringList pages = QString::fromUtf8(result.standardOutput).split(QLatin1Char('\f'));
    // Every page ends with a form feed, so the last piece is what follows the last page.
    if (!pages.isEmpty() && pages.last().trimmed().isEmpty())
        pages.removeLast();
    while (pages.size() > maxPages)
        pages.removeLast();
    return pages;
}

PdfText& PdfText::system() {
    static PdftotextPdfText text(ProcessRunner::system(),
                                 ProcessRunner::findExecutable({QStringLiteral("pdftotext")}), 10000);
    return text;
}

} // namespace kelvane
