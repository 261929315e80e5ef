/*
 * Works out a tile's appearance from the page and its state alone, without drawing or storing
 * anything. Several states can hold at once, so each part of the look has its own order of
 * precedence. The footer is built separately by tileFooterLabel.
 */
#include "ui/pdfeditor/PDFPageTileLook.h"

namespace kelvane {

QString tileFooterLabel(const PDFEditorPageItem& page, std::optional<int> outputPageNumber) {
    if (!page.originalPageNumber)
        return page.sourceLabel;
    const int original = *page.originalPageNumber;
    // For original page 5, output 2 takes this branch; output 5 falls through to "Page 5", and a
    // removed page without an output number ends at "Was page 5".
    if (outputPageNumber && *outputPageNumber != original)
        return QStringLiteral("Page %1 (was %2)").arg(*outputPageNumber).arg(original);
    if (page.isIncluded)
        return QStringLiteral("Page %1").arg(original);
    return QStringLiteral("Was page %1").arg(original);
}

PDFPageTileLook tileLook(const PDFEditorPageItem& page, const PDFPageTileState& state) {
    using Look = PDFPageTileLook;
    Look look;
    const bool removed = !page.isIncluded;

    // The first match wins, but dashes are set apart from it: a removed page being dragged gets
    // the accent border at 2.5 and is still dashed.
    if (state.isDragging)
        look.border = Look::Border::accent, look.borderWidth = 2.5;
    else if (state.isRecentlyAdded || state.isRecentlyRestored)
        look.border = Look::Border::green, look.borderWidth = 2.5;
    else if (removed)
        look.border = Look::Border::red, look.borderWidth = 1.8;
    else if (state.isHovered)
        look.border = Look::Border::gradient, look.borderWidth = 1.8;
    look.dashed = state.isDragging || removed;

    look.scale = state.isDragging ? 0.94 : removed ? 0.96 : state.isHovered ? 1.02 : 1.0;

    if (removed)
        look.overlay = Look::Overlay::removed;
    else if (state.isRecentlyAdded)
        look.overlay = Look::Overlay::added;

    if (state.outputPageNumber) {
        look.leftBadge = QString::number(*state.outputPageNumber);
    } else {
        look.leftBadge = QStringLiteral("Removed");
        look.leftBadgeRemoved = true;
    }

    // Added comes before dragging here, the reverse of the border, so a newly added tile being
    // dragged keeps its added mark inside an accent border.
    if (state.isRecentlyAdded)
        look.right = Look::RightElement::added;
    else if (state.isDragging)
        look.right = Look::RightElement::moving;
    else if (state.isHovered)
        look.right = Look::RightElement::buttons;
    look.offersRotateAndDuplicate = !removed;
    look.toggleTooltip = removed ? QStringLiteral("Restore Page") : QStringLiteral("Remove Page");

    look.footer = tileFooterLabel(page, state.outputPageNumber);
    look.footerStruck = removed;
    look.imageOpacity = removed ? 0.28 : 1.0;
    look.imageSaturation = removed ? 0.25 : 1.0;
    return look;
}

} // namespace kelvane
