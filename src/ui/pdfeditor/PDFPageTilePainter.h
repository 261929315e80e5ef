#pragma once

#include "ui/pdfeditor/PDFPageTileLook.h"

#include <QList>
#include <QRectF>
#include <QString>

class QPainter;
class QPalette;

namespace kelvane {

// Paints one page tile: the card with the page, its badges, frame, hover buttons and footer.
class PDFPageTilePainter {
public:
    enum class Button { rotate, duplicate, toggle };
    struct ButtonRect {
        Button button;
        QRectF rect;
        QString helpText; // its tooltip
    };

    static constexpr double kPadding = 8;
    static constexpr double kThumbnailHeight = 196;
    static constexpr double kFooterHeight = 16;
    static double tileHeight() { return kPadding * 3 + kThumbnailHeight + kFooterHeight; }

    // The card area inside a tile.
    static QRectF thumbnailArea(const QRectF& tile);
    // The hover buttons shown for `look`, left to right; none when they are not shown.
    static QList<ButtonRect> buttons(const QRectF& tile, const PDFPageTileLook& look);

    static void paint(QPainter& painter, const QRectF& tile, const PDFEditorPageItem& page,
                      const PDFPageTileLook& look, const QPalette& palette);
};

// Paints the add-page tile that ends the grid.
class AddPageTilePainter {
public:
    // The "+ Blank Page" button inside the box.
    static QRectF blankButton(const QRectF& tile);
    // The box that opens the file panel when clicked (the caption below it does nothing).
    static QRectF box(const QRectF& tile);
    static void paint(QPainter& painter, const QRectF& tile, bool hovering, const QPalette& palette);
};

} // namespace kelvane
