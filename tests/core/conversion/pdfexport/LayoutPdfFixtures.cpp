/*
 * Draws the small PDFs that the layout export tests read, and measures and edits them. Pages are
 * lists of pieces, either text or a filled rectangle, painted in order at positions in points from
 * the top left. Measuring and drawing share one font and resolution, which lets tests place words
 * at exact distances.
 */
#include "LayoutPdfFixtures.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QProcess>

namespace kelvane::test {

namespace {

// Measuring and drawing both take their font from here; a difference between them would shift the
// gaps the tests rely on.
QFont fixtureFont(double size, bool bold) {
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPointSizeF(size);
    font.setBold(bold);
    return font;
}

} // namespace

// The position is the left end of the baseline, not the top of the text. The fill rectangle stays
// null, which marks the piece as text.
PagePiece text(QPointF at, const QString& text, double size, bool bold, QColor colour) {
    PagePiece piece;
    piece.at = at;
    piece.text = text;
    piece.size = size;
    piece.bold = bold;
    piece.colour = colour;
    return piece;
}

PagePiece box(QRectF fill, QColor colour) {
    PagePiece piece;
    piece.fill = fill;
    piece.colour = colour;
    return piece;
}

bool rewritePdfText(const QString& path, const QList<std::pair<QByteArray, QByteArray>>& replacements) {
    // The expanded form is uncompressed, so plain byte replacement can reach the text mappings.
    const QString editable = path + QStringLiteral(".qdf");
    QProcess expand;
    expand.start(QStringLiteral("qpdf"), {QStringLiteral("--qdf"), QStringLiteral("--object-streams=disable"), path, editable});
    if (!expand.waitForFinished() || expand.exitCode() != 0)
        return false;
    QFile file(editable);
    if (!file.open(QIODevice::ReadWrite))
        return false;
    QByteArray bytes = file.readAll();
    for (const auto& [from, to] : replacements)
        bytes.replace(from, to);
    // Emptying the file also moves the position back to the start, so the edited bytes take the
    // place of the old ones.
    file.resize(0);
    file.write(bytes);
    file.close();
    // fix-qdf mends the stream lengths and the cross-reference table after the edit.
    QProcess fix;
    fix.setStandardInputFile(editable);
    fix.setStandardOutputFile(path);
    fix.start(QStringLiteral("fix-qdf"), QStringList());
    const bool fixed = fix.waitForFinished() && fix.exitCode() == 0;
    QFile::remove(editable);
    return fixed;
}

double textAdvance(const QString& text, double size, bool bold) {
    // The writer serves only as a device for measuring: at 72 dots per inch the advance comes out
    // in points.
    QPdfWriter probe(QDir::temp().filePath(QStringLiteral("probe.pdf")));
    probe.setResolution(72);
    return QFontMetricsF(fixtureFont(size, bold), &probe).horizontalAdvance(text);
}

QString writeLayoutPdf(const QString& path, QSizeF points, const QList<QList<PagePiece>>& pages) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QPdfWriter writer(path);
    writer.setResolution(72);
    // Without margins the painter's origin is the corner of the page, so piece positions are page
    // positions.
    writer.setPageLayout(QPageLayout(QPageSize(points, QPageSize::Point), QPageLayout::Portrait, QMarginsF()));
    QPainter painter;
    if (!painter.begin(&writer))
        return {};
    for (qsizetype i = 0; i < pages.size(); ++i) {
        // The writer opens with its first page ready, so a new one is started only from the second
        // list on.
        if (i > 0)
            writer.newPage();
        for (const PagePiece& piece : pages[i]) {
            if (!piece.fill.isNull()) {
                painter.fillRect(piece.fill, piece.colour);
                continue;
            }
            painter.setPen(piece.colour);
            painter.setFont(fixtureFont(piece.size, piece.bold));
            painter.drawText(piece.at, piece.text);
        }
    }
    // Ending the painter completes the file, which must happen before a caller opens the returned
    // path.
    painter.end();
    return QFileInfo(path).absoluteFilePath();
}

} // namespace kelvane::test
