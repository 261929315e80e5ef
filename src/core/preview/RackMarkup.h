#pragma once

#include <QColor>
#include <QList>
#include <QPointF>
#include <QString>
#include <QUuid>

#include <optional>

namespace kelvane {

// The markup tools, in the order of their buttons. The raw value is also the button's title.
enum class RackMarkupTool { pen, arrow, highlight, redact, crop };

QString rawValue(RackMarkupTool tool);
// Exact raw values only ("Highlight", not "highlight").
std::optional<RackMarkupTool> rackMarkupToolFromRaw(const QString& raw);
QList<RackMarkupTool> allRackMarkupTools();

// One drawn mark. Points are normalised to the image (0 to 1, origin top left, y down): arrow and
// redact hold their start and end, pen and highlight every point of the drag.
struct RackAnnotation {
    QUuid id;
    RackMarkupTool tool = RackMarkupTool::pen;
    QColor color;
    QList<QPointF> points;

    friend bool operator==(const RackAnnotation&, const RackAnnotation&) = default;
};

// One colour of the markup palette.
struct MarkupColor {
    QString name;
    QColor color;
};

// Red, Yellow, Green, Blue, White.
const QList<MarkupColor>& markupPalette();

} // namespace kelvane
