#pragma once

#include <QBrush>
#include <QIcon>
#include <QRectF>

class QPainter;

namespace kelvane::pdfeditor {

// The editor's small drawn symbols, so they look the same with any icon theme.
enum class Glyph { rotateRight, duplicate, xmark, undo, redo, plus, document, folder, save };

void paintGlyph(QPainter& painter, Glyph glyph, const QRectF& box, const QBrush& brush,
                double lineWidth = 1.6);
QIcon glyphIcon(Glyph glyph, const QColor& color, int size = 16);

} // namespace kelvane::pdfeditor
