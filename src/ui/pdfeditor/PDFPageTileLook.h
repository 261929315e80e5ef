#pragma once

#include "core/explorer/pdf/PDFEditorPageItem.h"

#include <QMetaType>
#include <QString>

#include <optional>

namespace kelvane {

// How one page tile looks, decided from its page and states alone.
struct PDFPageTileLook {
    enum class Border { accent, green, red, gradient, faint };
    enum class Overlay { none, removed, added };
    enum class RightElement { none, added, moving, buttons };

    Border border = Border::faint;
    double borderWidth = 1.0;
    bool dashed = false;
    double scale = 1.0;
    Overlay overlay = Overlay::none;
    // The output number, or "Removed" on red.
    QString leftBadge;
    bool leftBadgeRemoved = false;
    RightElement right = RightElement::none;
    // Rotate and duplicate are offered for included pages only; the third button toggles.
    bool offersRotateAndDuplicate = false;
    QString toggleTooltip;
    QString footer;
    bool footerStruck = false;
    double imageOpacity = 1.0;
    double imageSaturation = 1.0;

    bool operator==(const PDFPageTileLook&) const = default;
};

struct PDFPageTileState {
    std::optional<int> outputPageNumber;
    bool isDragging = false;
    bool isHovered = false;
    bool isRecentlyAdded = false;
    bool isRecentlyRestored = false;
};

PDFPageTileLook tileLook(const PDFEditorPageItem& page, const PDFPageTileState& state);

// "Page 2 (was 5)", "Page 5", "Was page 5", or the source's label for image and blank pages.
QString tileFooterLabel(const PDFEditorPageItem& page, std::optional<int> outputPageNumber);

} // namespace kelvane

Q_DECLARE_METATYPE(kelvane::PDFEditorPageItem)
Q_DECLARE_METATYPE(kelvane::PDFPageTileLook)
