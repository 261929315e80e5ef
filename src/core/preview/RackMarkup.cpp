/*
 * Maps markup tools to their text values and back, and supplies the colour palette. Parsing
 * compares against rawValue for each listed tool, so both directions share one set of strings.
 */
#include "core/preview/RackMarkup.h"

namespace kelvane {

QString rawValue(RackMarkupTool tool) {
    switch (tool) {
    case RackMarkupTool::pen:
        return QStringLiteral("Pen");
    case RackMarkupTool::arrow:
        return QStringLiteral("Arrow");
    case RackMarkupTool::highlight:
        return QStringLiteral("Highlight");
    case RackMarkupTool::redact:
        return QStringLiteral("Redact");
    case RackMarkupTool::crop:
        return QStringLiteral("Crop");
    }
    // Reached only by a value outside the enumerators.
    return {};
}

QList<RackMarkupTool> allRackMarkupTools() {
    return {RackMarkupTool::pen, RackMarkupTool::arrow, RackMarkupTool::highlight, RackMarkupTool::redact,
            RackMarkupTool::crop};
}

std::optional<RackMarkupTool> rackMarkupToolFromRaw(const QString& raw) {
    // A new tool must also be added to allRackMarkupTools, or its text will not be recognised
    // here.
    for (const RackMarkupTool tool : allRackMarkupTools()) {
        if (rawValue(tool) == raw)
            return tool;
    }
    return std::nullopt;
}

const QList<MarkupColor>& markupPalette() {
    // Built on the first call and kept, so the returned reference stays valid.
    static const QList<MarkupColor> palette = {
        {QStringLiteral("Red"), QColor::fromRgbF(1.0f, 0.24f, 0.28f)},
        {QStringLiteral("Yellow"), QColor::fromRgbF(1.0f, 0.84f, 0.14f)},
        {QStringLiteral("Green"), QColor::fromRgbF(0.22f, 0.86f, 0.45f)},
        {QStringLiteral("Blue"), QColor::fromRgbF(0.24f, 0.58f, 1.0f)},
        {QStringLiteral("White"), QColor(Qt::white)},
    };
    return palette;
}

} // namespace kelvane
