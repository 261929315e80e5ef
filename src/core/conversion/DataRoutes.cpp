// Between JSON, property lists, CSV and TSV, and to plain text.
#include "core/conversion/ConversionRoutes.h"
#include "core/conversion/DelimitedText.h"
#include "core/conversion/PropertyList.h"
#include "platform/ImageFiles.h"

#include <QJsonDocument>

namespace kelvane {

namespace {

// Data files are read whole; anything larger is no data file a person converts by dragging.
constexpr qint64 kMaxDataFileBytes = 256LL * 1024 * 1024;

// Every extension but "tsv" falls to the comma, so callers must have settled that the format is
// delimited.
QChar delimiterOf(const QString& ext) {
    return ext == QLatin1String("tsv") ? QLatin1Char('\t') : QLatin1Char(',');
}

// Plain text is settled first, then JSON to a table, then JSON and property lists through a shared
// QVariant; whatever is left is read as delimited text. An empty result means failure, while
// present but empty bytes are a valid output.
std::optional<QByteArray> dataOutput(const QString& sourceExt, const QString& target, const QByteArray& bytes) {
    if (target == QLatin1String("txt")) {
        if (sourceExt == QLatin1String("plist")) {
            const auto value = PropertyList::read(bytes);
            return value ? std::optional(PropertyList::description(*value).toUtf8()) : std::nullopt;
        }
        // Decoding and encoding again rejects bytes that are not UTF-8 and drops a byte-order
        // mark; the text is otherwise not reformatted.
        const auto text = utf8Text(bytes);
        return text ? std::optional(text->toUtf8()) : std::nullopt;
    }
    const bool delimitedTarget = target == QLatin1String("csv") || target == QLatin1String("tsv");
    const auto tabulated = [&](const QByteArray& json) -> std::optional<QByteArray> {
        const auto table = jsonToTable(json);
        // JSON that has no table form, such as [] or [1, 2], fails here instead of giving an empty
        // file.
        if (!table || table->isEmpty())
            return std::nullopt;
        return serializeDelimited(*table, delimiterOf(target)).toUtf8();
    };
    // JSON is tabulated as parsed: a property list holds no null, and a JSON number is no double.
    if (sourceExt == QLatin1String("json") && delimitedTarget)
        return tabulated(bytes);
    if (sourceExt == QLatin1String("json") || sourceExt == QLatin1String("plist")) {
        std::optional<QVariant> value =
            sourceExt == QLatin1String("json") ? PropertyList::fromJson(bytes) : PropertyList::read(bytes);
        if (!value)
            return std::nullopt;
        if (target == QLatin1String("plist"))
            return PropertyList::writeXml(*value);
        const auto json = PropertyList::toJson(*value, true);
        if (!json)
            return std::nullopt;
        if (target == QLatin1String("json"))
            return json;
        if (!delimitedTarget)
            return std::nullopt;
        // A property list reaches the table by way of JSON, so both formats share one set of rules
        // for rows and headers.
        return tabulated(*json);
    }
    const auto text = utf8Text(bytes);
    if (!text)
        return std::nullopt;
    // Parsing has no failure case: an empty file gives an empty table, which becomes empty CSV or
    // the JSON array [].
    const DelimitedTable table = parseDelimited(*text, delimiterOf(sourceExt));
    if (delimitedTarget)
        return serializeDelimited(table, delimiterOf(target)).toUtf8();
    // tableToJson gives an array in both of its shapes, so toArray() below loses nothing.
    const QJsonValue json = tableToJson(table);
    if (target == QLatin1String("json"))
        return QJsonDocument(json.toArray()).toJson(QJsonDocument::Indented);
    // Of the targets routeFor admits for data, only "plist" is left at this point.
    return PropertyList::writeXml(json.toArray().toVariantList());
}

} // namespace

RouteResult convertDataFile(const RouteInput& in) {
    const auto bytes = readRegularFile(in.source, kMaxDataFileBytes);
    if (!bytes)
        return std::nullopt;
    return writeRouteBytes(in, dataOutput(in.sourceExt, in.target, *bytes));
}

} // namespace kelvane
