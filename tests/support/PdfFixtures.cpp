/*
 * Writes plain A4 PDFs through QPdfWriter, one page per text, for tests that need text they can
 * find again.
 */
#include "support/PdfFixtures.h"

#include <QDir>
#include <QFileInfo>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

namespace kelvane::test {

QString writeTextPdf(const QString& path, const QStringList& pages) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QPdfWriter writer(path);
    writer.setPageSize(QPageSize(QPageSize::A4));
    // At 72 dots per inch one painter unit is one point, so the rectangles below are in points.
    writer.setResolution(72);
    QPainter painter;
    if (!painter.begin(&writer))
        return {};
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPointSize(12);
    painter.setFont(font);
    for (qsizetype i = 0; i < pages.size(); ++i) {
        if (i > 0)
            writer.newPage();
        // The rectangle gives a page that has drawn content but no text to extract.
        if (pages[i].isEmpty())
            painter.drawRect(40, 40, 100, 60);
        else
            painter.drawText(QRect(40, 40, 500, 700), Qt::TextWordWrap, pages[i]);
    }
    painter.end();
    return QFileInfo(path).absoluteFilePath();
}

} // namespace kelvane::test
