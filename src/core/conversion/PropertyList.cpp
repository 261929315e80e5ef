/*
 * Converts property lists, binary or XML, and JSON to and from one shared form, a tree of QVariant
 * maps, lists and scalars. read() picks a parser by the leading bytes and fromJson() builds the
 * same kind of tree; writeXml(), toJson() and description() each walk such a tree recursively. In
 * the property-list readers and the XML writer, one bad nested value fails the whole conversion,
 * so callers do not get a partial tree or document. The functions keep no state between calls,
 * apart from constants.
 */
#include "core/conversion/PropertyList.h"

#include <QDateTime>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>
#include <QRegularExpression>
#include <QTimeZone>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <plist/plist.h>

#include <cstdlib>
#include <memory>

namespace kelvane::PropertyList {

namespace {

// Property-list dates count from 2001-01-01 UTC.
const QDateTime kReferenceDate(QDate(2001, 1, 1), QTime(0, 0), QTimeZone::utc());
// Nesting deeper than this is refused rather than recursed into.
constexpr int kMaxDepth = 512;

// ---- binary, through libplist

std::optional<QVariant> fromNode(plist_t node, int depth) {
    // The root is at depth 0, so a value inside 512 nested containers is still read and one level
    // more is refused. The refusal passes up through each container and fails the whole read.
    if (!node || depth > kMaxDepth)
        return std::nullopt;
    switch (plist_get_node_type(node)) {
    case PLIST_BOOLEAN: {
        uint8_t value = 0;
        plist_get_bool_val(node, &value);
        return QVariant(value != 0);
    }
    case PLIST_UINT: {
        uint64_t value = 0;
        plist_get_uint_val(node, &value);
        // Negative integers are stored as their two's complement.
        return QVariant(static_cast<qint64>(value));
    }
    case PLIST_REAL: {
        double value = 0;
        plist_get_real_val(node, &value);
        return QVariant(value);
    }
    case PLIST_STRING:
    case PLIST_KEY: {
        char* value = nullptr;
        plist_get_string_val(node, &value);
        // fromUtf8() copies the text, so the buffer that libplist allocated can be freed right
        // after. The same pattern serves data and dictionary keys.
        const QString text = QString::fromUtf8(value ? value : "");
        std::free(value);
        return QVariant(text);
    }
    case PLIST_DATA: {
        char* value = nullptr;
        uint64_t length = 0;
        plist_get_data_val(node, &value, &length);
        // The explicit length keeps zero bytes inside the data; without it the array would end at
        // the first one.
        const QByteArray data(value ? value : "", static_cast<qsizetype>(length));
        std::free(value);
        return QVariant(data);
    }
    case PLIST_DATE: {
        int32_t seconds = 0, micro = 0;
        plist_get_date_val(node, &seconds, &micro);
        // Whole seconds and the microsecond part are joined in milliseconds, and anything finer is
        // dropped: 86400 seconds and 500000 microseconds give 2001-01-02 00:00:00.500 UTC.
        return QVariant(kReferenceDate.addMSecs(qint64(seconds) * 1000 + micro / 1000));
    }
    case PLIST_UID: {
        uint64_t value = 0;
        plist_get_uid_val(node, &value);
        // A UID has no QVariant type of its own, so it becomes a map with one entry. The writers
        // then treat it like any other dictionary.
        return QVariant(QVariantMap{{QStringLiteral("CF$UID"), static_cast<qint64>(value)}});
    }
    case PLIST_ARRAY: {
        QVariantList list;
        const uint32_t size = plist_array_get_size(node);
        for (uint32_t i = 0; i < size; ++i) {
            const auto item = fromNode(plist_array_get_item(node, i), depth + 1);
            if (!item)
                return std::nullopt;
            list.append(*item);
        }
        return QVariant(list);
    }
    case PLIST_DICT: {
        QVariantMap map;
        plist_dict_iter iter = nullptr;
        plist_dict_new_iter(node, &iter);
        for (;;) {
            char* key = nullptr;
            plist_t value = nullptr;
            plist_dict_next_item(node, iter, &key, &value);
            // A null value marks the end of the dictionary, not an empty entry.
            if (!value) {
                std::free(key);
                break;
            }
            const auto item = fromNode(value, depth + 1);
            const QString name = QString::fromUtf8(key ? key : "");
            std::free(key);
            // The iterator is a plain allocation without an owner, so this early return has to
            // free it as well as the normal end of the loop. The key was already copied and freed
            // above.
            if (!item) {
                std::free(iter);
                return std::nullopt;
            }
            map.insert(name, *item);
        }
        std::free(iter);
        return QVariant(map);
    }
    default:
        return std::nullopt;
    }
}

std::optional<QVariant> readBinary(const QByteArray& bytes) {
    plist_t root = nullptr;
    plist_from_bin(bytes.constData(), static_cast<uint32_t>(bytes.size()), &root);
    // The outcome is judged by the root alone: it was set to null before the call and stays null
    // when nothing could be parsed.
    if (!root)
        return std::nullopt;
    // The tree is freed on return, also when fromNode() fails. That is fine for the result,
    // because fromNode() copies what it reads into Qt types.
    std::unique_ptr<void, void (*)(plist_t)> owner(root, plist_free);
    return fromNode(root, 0);
}

// ---- XML, through Qt

std::optional<QVariant> readXmlValue(QXmlStreamReader& xml, int depth);

std::optional<QVariant> readXmlDict(QXmlStreamReader& xml, int depth) {
    QVariantMap map;
    // The loop ends at the closing tag but also on malformed XML, so a map returned from here may
    // be cut short. readXml() tells the two apart with hasError() at the end.
    while (xml.readNextStartElement()) {
        if (xml.name() != QLatin1String("key"))
            return std::nullopt;
        const QString key = xml.readElementText();
        // A key without a value, as in a dict that closes right after its key, stops here and
        // fails the read.
        if (!xml.readNextStartElement())
            return std::nullopt;
        const auto value = readXmlValue(xml, depth + 1);
        if (!value)
            return std::nullopt;
        // A repeated key replaces the earlier value, so the last one wins. QVariantMap sorts by
        // key, so the order of the source is not kept either.
        map.insert(key, *value);
    }
    return QVariant(map);
}

// Expects the reader to stand on the value's start tag. On success it leaves the reader on the
// matching end tag, which lets the caller's next readNextStartElement() find the following
// sibling.
std::optional<QVariant> readXmlValue(QXmlStreamReader& xml, int depth) {
    if (depth > kMaxDepth)
        return std::nullopt;
    const QString name = xml.name().toString();
    if (name == QLatin1String("dict"))
        return readXmlDict(xml, depth);
    if (name == QLatin1String("array")) {
        QVariantList list;
        while (xml.readNextStartElement()) {
            const auto value = readXmlValue(xml, depth + 1);
            if (!value)
                return std::nullopt;
            list.append(*value);
        }
        return QVariant(list);
    }
    if (name == QLatin1String("true") || name == QLatin1String("false")) {
        // The element has to be consumed even though its name says it all; otherwise the reader
        // would still stand on the start tag and the container's loop would lose its place.
        xml.skipCurrentElement();
        return QVariant(name == QLatin1String("true"));
    }
    // A child element inside a scalar makes readElementText() raise an error, which the next check
    // turns into a failure. Unknown element names also pass through here and are refused at the
    // end.
    const QString text = xml.readElementText();
    if (xml.hasError())
        return std::nullopt;
    if (name == QLatin1String("string"))
        return QVariant(text);
    if (name == QLatin1String("integer")) {
        bool ok = false;
        // Text that is not wholly a number, or does not fit 64 signed bits, clears `ok` and fails
        // the read instead of giving 0.
        const qint64 value = text.trimmed().toLongLong(&ok);
        return ok ? std::optional(QVariant(value)) : std::nullopt;
    }
    if (name == QLatin1String("real")) {
        bool ok = false;
        const double value = text.trimmed().toDouble(&ok);
        return ok ? std::optional(QVariant(value)) : std::nullopt;
    }
    if (name == QLatin1String("date")) {
        const QDateTime date = QDateTime::fromString(text.trimmed(), Qt::ISODate);
        return date.isValid() ? std::optional(QVariant(date)) : std::nullopt;
    }
    if (name == QLatin1String("data"))
        return QVariant(QByteArray::fromBase64(text.toLatin1(), QByteArray::AbortOnBase64DecodingErrors));
    return std::nullopt;
}

std::optional<QVariant> readXml(const QByteArray& bytes) {
    QXmlStreamReader xml(bytes);
    // The calls run left to right and each moves the reader: first to the root, which must be
    // "plist", then to its first child, the value. An empty plist element has no child and fails.
    if (!xml.readNextStartElement() || xml.name() != QLatin1String("plist") || !xml.readNextStartElement())
        return std::nullopt;
    const auto value = readXmlValue(xml, 0);
    // Errors met inside a dict or array only end their loops, so this check is what rejects a
    // truncated document.
    if (!value || xml.hasError())
        return std::nullopt;
    return value;
}

// Writes one value and its children. False means a type without a property-list form or too deep
// nesting; elements already started stay open then, so the caller must discard the output.
bool writeXmlValue(QXmlStreamWriter& xml, const QVariant& value, int depth) {
    if (depth > kMaxDepth)
        return false;
    switch (value.typeId()) {
    case QMetaType::QVariantMap: {
        xml.writeStartElement(QStringLiteral("dict"));
        const QVariantMap map = value.toMap();
        for (auto it = map.begin(); it != map.end(); ++it) {
            xml.writeTextElement(QStringLiteral("key"), it.key());
            if (!writeXmlValue(xml, it.value(), depth + 1))
                return false;
        }
        xml.writeEndElement();
        return true;
    }
    case QMetaType::QVariantList:
    case QMetaType::QStringList: {
        xml.writeStartElement(QStringLiteral("array"));
        for (const QVariant& item : value.toList()) {
            if (!writeXmlValue(xml, item, depth + 1))
                return false;
        }
        xml.writeEndElement();
        return true;
    }
    case QMetaType::Bool:
        xml.writeEmptyElement(value.toBool() ? QStringLiteral("true") : QStringLiteral("false"));
        return true;
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
        xml.writeTextElement(QStringLiteral("integer"), QString::number(value.toLongLong()));
        return true;
    case QMetaType::Double: {
        // Doubles read from a plist take the same path: a real of 3.0 is written as the integer 3,
        // while 2.5 stays a real, with the shortest digits that read back as the same number.
        const double number = value.toDouble();
        // JSON has one kind of number: whole ones are written as integers.
        if (number == static_cast<double>(static_cast<qint64>(number)) && std::abs(number) < 1e15)
            xml.writeTextElement(QStringLiteral("integer"), QString::number(static_cast<qint64>(number)));
        else
            xml.writeTextElement(QStringLiteral("real"), QString::number(number, 'g', QLocale::FloatingPointShortest));
        return true;
    }
    case QMetaType::QString:
        xml.writeTextElement(QStringLiteral("string"), value.toString());
        return true;
    case QMetaType::QDateTime:
        // Converting to UTC first makes the text end in "Z": 02:00 at +02:00 is written as 00:00Z.
        // Qt::ISODate has no milliseconds, so a fraction of a second is lost.
        xml.writeTextElement(QStringLiteral("date"), value.toDateTime().toUTC().toString(Qt::ISODate));
        return true;
    case QMetaType::QByteArray:
        xml.writeTextElement(QStringLiteral("data"), QString::fromLatin1(value.toByteArray().toBase64()));
        return true;
    default:
        return false;
    }
}

// Returns a copy of the tree in which dates are ISO text in UTC and byte arrays are base64 text,
// as JSON has neither type. The change is one-way: fromJson() leaves such text as strings.
QVariant jsonReady(const QVariant& value) {
    switch (value.typeId()) {
    case QMetaType::QVariantMap: {
        QVariantMap map = value.toMap();
        for (auto it = map.begin(); it != map.end(); ++it)
            it.value() = jsonReady(it.value());
        return map;
    }
    case QMetaType::QVariantList: {
        QVariantList list = value.toList();
        for (QVariant& item : list)
            item = jsonReady(item);
        return list;
    }
    case QMetaType::QDateTime:
        return value.toDateTime().toUTC().toString(Qt::ISODate);
    case QMetaType::QByteArray:
        return QString::fromLatin1(value.toByteArray().toBase64());
    default:
        return value;
    }
}

bool holdsNull(const QVariant& value) {
    // Strings and byte arrays are exempt, so empty text or data does not count as a missing value.
    // A JSON null does, at whatever level it sits.
    if (value.isNull() && value.typeId() != QMetaType::QString && value.typeId() != QMetaType::QByteArray)
        return true;
    if (value.typeId() == QMetaType::QVariantMap) {
        const QVariantMap map = value.toMap();
        return std::any_of(map.begin(), map.end(), holdsNull);
    }
    if (value.typeId() == QMetaType::QVariantList) {
        const QVariantList list = value.toList();
        return std::any_of(list.begin(), list.end(), holdsNull);
    }
    return false;
}

QString quotedIfNeeded(const QString& text) {
    // The pattern needs at least one character, so empty text does not match and is shown as a
    // pair of quotes.
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z0-9_.$/:-]+$"));
    if (plain.match(text).hasMatch())
        return text;
    QString escaped = text;
    // Backslashes are doubled before the quotes are escaped. In the other order, the backslash
    // added for each quote would be doubled too. The text a"b comes out as "a\"b".
    escaped.replace(QStringLiteral("\\"), QStringLiteral("\\\\")).replace(QStringLiteral("\""), QStringLiteral("\\\""));
    escaped.replace(QStringLiteral("\n"), QStringLiteral("\\n"));
    return QLatin1Char('"') + escaped + QLatin1Char('"');
}

// Appends the value where `out` stands now; the caller has already written the indent or the "key
// = " before it. `level` only sets the indent of the children and of the closing bracket: at level
// 1 the children get 8 spaces and the bracket 4.
void describe(const QVariant& value, int level, QString& out) {
    const QString indent(level * 4, QLatin1Char(' '));
    const QString inner((level + 1) * 4, QLatin1Char(' '));
    switch (value.typeId()) {
    case QMetaType::QVariantMap: {
        const QVariantMap map = value.toMap();
        out += QStringLiteral("{\n");
        for (auto it = map.begin(); it != map.end(); ++it) {
            out += inner + quotedIfNeeded(it.key()) + QStringLiteral(" = ");
            describe(it.value(), level + 1, out);
            out += QStringLiteral(";\n");
        }
        out += indent + QLatin1Char('}');
        return;
    }
    case QMetaType::QVariantList: {
        const QVariantList list = value.toList();
        out += QStringLiteral("(\n");
        for (qsizetype i = 0; i < list.size(); ++i) {
            out += inner;
            describe(list[i], level + 1, out);
            // List items are separated by commas, so the last one gets none, unlike dictionary
            // entries, which each end in a semicolon.
            out += i + 1 < list.size() ? QStringLiteral(",\n") : QStringLiteral("\n");
        }
        out += indent + QLatin1Char(')');
        return;
    }
    case QMetaType::Bool:
        out += value.toBool() ? QStringLiteral("1") : QStringLiteral("0");
        return;
    case QMetaType::QDateTime:
        // The fixed "+0000" holds because the time is converted to UTC first.
        out += QLatin1Char('"') + value.toDateTime().toUTC().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) +
               QStringLiteral(" +0000\"");
        return;
    case QMetaType::QByteArray:
        // The length is the full size, but at most 32 bytes are shown: 40 bytes print as length =
        // 40 followed by 64 hex digits.
        out += QLatin1Char('{') + QStringLiteral("length = %1, bytes = 0x").arg(value.toByteArray().size()) +
               QString::fromLatin1(value.toByteArray().left(32).toHex()) + QLatin1Char('}');
        return;
    case QMetaType::Double:
        out += QString::number(value.toDouble(), 'g', QLocale::FloatingPointShortest);
        return;
    case QMetaType::QString:
        out += quotedIfNeeded(value.toString());
        return;
    default:
        out += value.toString();
    }
}

} // namespace

std::optional<QVariant> read(const QByteArray& bytes) {
    // Only this exact signature leads to the binary parser. Other input, including empty bytes,
    // goes to the XML reader, which fails when it finds no plist element.
    if (bytes.startsWith("bplist00"))
        return readBinary(bytes);
    return readXml(bytes);
}

std::optional<QByteArray> writeXml(const QVariant& value) {
    // Property lists have no null, so a tree that holds one is refused before any output is made.
    if (holdsNull(value))
        return std::nullopt;
    QByteArray bytes;
    QXmlStreamWriter xml(&bytes);
    xml.setAutoFormatting(true);
    xml.setAutoFormattingIndent(-1); // one tab a level
    xml.writeStartDocument();
    xml.writeDTD(QStringLiteral("<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
                                "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">"));
    xml.writeStartElement(QStringLiteral("plist"));
    xml.writeAttribute(QStringLiteral("version"), QStringLiteral("1.0"));
    // On failure `bytes` already holds the header and some open elements; returning nothing
    // discards them.
    if (!writeXmlValue(xml, value, 0))
        return std::nullopt;
    xml.writeEndElement();
    xml.writeEndDocument();
    return bytes;
}

std::optional<QByteArray> toJson(const QVariant& value, bool pretty) {
    const QJsonValue json = QJsonValue::fromVariant(jsonReady(value));
    const auto format = pretty ? QJsonDocument::Indented : QJsonDocument::Compact;
    // A JSON document is built here from an object or an array only, so a property list whose root
    // is a single string or number gives nothing.
    if (json.isObject())
        return QJsonDocument(json.toObject()).toJson(format);
    if (json.isArray())
        return QJsonDocument(json.toArray()).toJson(format);
    return std::nullopt;
}

std::optional<QVariant> fromJson(const QByteArray& bytes) {
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError)
        return std::nullopt;
    // After a successful parse the document is either an object or an array, so whatever is not an
    // object can be read as an array.
    const QVariant value = document.isObject() ? QVariant(document.object().toVariantMap())
                                               : QVariant(document.array().toVariantList());
    // Nulls are refused already on reading, so that a tree made from JSON can be written as a
    // property list.
    if (holdsNull(value))
        return std::nullopt;
    return value;
}

QString description(const QVariant& value) {
    QString out;
    describe(value, 0, out);
    return out;
}

} // namespace kelvane::PropertyList
