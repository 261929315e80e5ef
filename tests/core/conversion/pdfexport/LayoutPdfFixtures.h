#pragma once

#include <QColor>
#include <QList>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>

#include <utility>

namespace kelvane::test {

// One piece of a fixture page: text with its baseline start, or a filled rectangle.
struct PagePiece {
    QPointF at;
    QString text;
    double size = 10;
    bool bold = false;
    QRectF fill;
    QColor colour = Qt::black;
};

PagePiece text(QPointF at, const QString& text, double size = 10, bool bold = false, QColor colour = Qt::black);
PagePiece box(QRectF fill, QColor colour);

// A PDF with pages of `points` (one point per unit) holding the given pieces, drawn in DejaVu
// Sans. Returns the path, empty on failure.
QString writeLayoutPdf(const QString& path, QSizeF points, const QList<QList<PagePiece>>& pages);

// Rewrites the PDF at `path` in place through qpdf's editable form, replacing texts in it (for
// instance to add what the writer left out of a font's text mapping). False on failure.
bool rewritePdfText(const QString& path, const QList<std::pair<QByteArray, QByteArray>>& replacements);

// The advance of `text` in the fixture font at `size` points.
double textAdvance(const QString& text, double size, bool bold = false);

} // namespace kelvane::test
