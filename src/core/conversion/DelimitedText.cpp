/*
 * Converts between delimited text, a table of string cells and JSON. parseDelimited and
 * serializeDelimited form the text side, jsonToTable and tableToJson the JSON side, and the table
 * in the middle is all they share. Cells carry no type: numbers and booleans become text on the
 * way in from JSON and stay JSON strings on the way back, so "007" keeps its zeros. The functions
 * hold no state between calls.
 */
#include "core/conversion/DelimitedText.h"

#include <QJsonDocument>
#include <QLocale>
#include <QVariant>

#include <cmath>

namespace kelvane {

DelimitedTable parseDelimited(const QString& source, QChar delimiter) {
    QString text = source;
    // CRLF must go first; otherwise the next replacement would turn each one into two line feeds
    // and add blank rows. Quoted line breaks are changed to LF as well.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    const QChar quote(QLatin1Char('"'));
    const QChar lineFeed(QLatin1Char('\n'));

    DelimitedTable table;
    QStringList row;
    QString field;
    bool inQuotes = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (inQuotes) {
            if (c != quote) {
                field += c;
            } else if (i + 1 < text.size() && text.at(i + 1) == quote) {
                // A doubled quote stands for one, and the extra step of i skips its second half.
                // For example, "a""b"c gives the single field a"bc.
                field += quote;
                ++i;
            } else {
                inQuotes = false;
            }
        } else if (c == quote && field.isEmpty()) {
            // Only an empty field can open quoting, so the quote in 5" pipe is kept as text.
            inQuotes = true;
        } else if (c == delimiter) {
            row.append(field);
            field.clear();
        } else if (c == lineFeed) {
            row.append(field);
            table.append(row);
            row.clear();
            field.clear();
        } else {
            field += c;
        }
    }
    // Adds a last row that has no line feed after it. "a," still holds a in row, so it gives the
    // two cells a and empty; after a closing line feed both are empty and no row is added.
    if (!field.isEmpty() || !row.isEmpty()) {
        row.append(field);
        table.append(row);
    }
    // Only the end is trimmed: a blank line between rows stays as a row with one empty cell.
    while (!table.isEmpty() && table.last().size() == 1 && table.last().first().isEmpty())
        table.removeLast();
    return table;
}

QString serializeDelimited(const DelimitedTable& table, QChar delimiter) {
    QStringList lines;
    lines.reserve(table.size());
    for (const QStringList& row : table) {
        QStringList cells;
        cells.reserve(row.size());
        for (const QString& cell : row) {
            // CR and LF are tested because either one would end the row when the text is parsed
            // again.
            const bool quoted = cell.contains(delimiter) || cell.contains(QLatin1Char('"')) ||
                                cell.contains(QLatin1Char('\n')) || cell.contains(QLatin1Char('\r'));
            if (quoted) {
                QString inner = cell;
                inner.replace(QStringLiteral("\""), QStringLiteral("\"\""));
                cells.append(QLatin1Char('"') + inner + QLatin1Char('"'));
            } else {
                cells.append(cell);
            }
        }
        lines.append(cells.join(delimiter));
    }
    return lines.join(QLatin1Char('\n'));
}

QString stringifiedJSONValue(const QJsonValue& value) {
    switch (value.type()) {
    case QJsonValue::Undefined:
    case QJsonValue::Null:
        return {};
    case QJsonValue::String:
        return value.toString();
    case QJsonValue::Bool:
        return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    case QJsonValue::Double: {
        // The parser keeps whole numbers that fit 64 bits exact; they print in full.
        if (value.toVariant().typeId() == QMetaType::LongLong)
            return QString::number(value.toInteger());
        const double number = value.toDouble();
        // Whole doubles within 64 bits print without fraction or exponent; others in their
        // shortest exact form.
        constexpr double kTwoTo63 = 9223372036854775808.0;
        // The upper bound is strict because 2^63 is a valid double but one more than qint64 holds,
        // and casting it would be undefined. So 1e3 prints as 1000, while 1e20 is out of range and
        // prints as 1e+20.
        if (std::trunc(number) == number && number >= -kTwoTo63 && number < kTwoTo63)
            return QString::number(static_cast<qint64>(number));
        return QString::number(number, 'g', QLocale::FloatingPointShortest);
    }
    case QJsonValue::Array:
        return QString::fromUtf8(QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact));
    case QJsonValue::Object:
        return QString::fromUtf8(QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact));
    }
    return {};
}

QStringList namedHeaders(const QStringList& headers) {
    QStringList named = headers;
    for (qsizetype i = 0; i < named.size(); ++i) {
        // Numbers follow the column position, not the count of blanks: a, empty, b, empty becomes
        // a, col_2, b, col_4.
        if (named[i].isEmpty())
            named[i] = QStringLiteral("col_") + QString::number(i + 1);
    }
    return named;
}

QStringList objectRow(const QStringList& keys, const QJsonObject& object) {
    QStringList row;
    row.reserve(keys.size());
    // value() gives Undefined for a missing key, which turns into an empty cell, so each row is as
    // long as keys.
    for (const QString& key : keys)
        row.append(stringifiedJSONValue(object.value(key)));
    return row;
}

QStringList arrayRow(const QJsonArray& array) {
    QStringList row;
    row.reserve(array.size());
    for (const QJsonValue& value : array)
        row.append(stringifiedJSONValue(value));
    return row;
}

std::optional<DelimitedTable> jsonToTable(const QByteArray& json) {
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(json, &error);
    if (error.error != QJsonParseError::NoError)
        return std::nullopt;
    DelimitedTable table;
    if (document.isObject()) {
        const QJsonObject object = document.object();
        table.append({QStringLiteral("key"), QStringLiteral("value")});
        // QJsonObject keeps its keys sorted, so the rows come in key order, not in the order of
        // the source text.
        for (auto it = object.begin(); it != object.end(); ++it)
            table.append({it.key(), stringifiedJSONValue(it.value())});
        return table;
    }
    if (!document.isArray())
        return table;
    const QJsonArray array = document.array();
    // all_of is true for an empty array; without the isEmpty() test, [] would give a table with
    // one empty header row and no longer count as empty.
    const bool allObjects =
        !array.isEmpty() && std::all_of(array.begin(), array.end(), [](const QJsonValue& v) { return v.isObject(); });
    if (allObjects) {
        QStringList keys;
        for (const QJsonValue& value : array) {
            for (const QString& key : value.toObject().keys()) {
                // Keys are gathered over all objects before any row is built.
                // [{"b":1},{"a":2,"b":3}] gives the header b, a and the rows "1", "" and "3", "2".
                if (!keys.contains(key))
                    keys.append(key);
            }
        }
        table.append(keys);
        for (const QJsonValue& value : array)
            table.append(objectRow(keys, value.toObject()));
        return table;
    }
    // An array that mixes arrays with other values fails this test and leaves the table empty.
    if (std::all_of(array.begin(), array.end(), [](const QJsonValue& v) { return v.isArray(); })) {
        for (const QJsonValue& value : array)
            table.append(arrayRow(value.toArray()));
    }
    return table;
}

QJsonValue tableToJson(const DelimitedTable& table) {
    const bool blankHeader = table.isEmpty() || std::all_of(table.first().begin(), table.first().end(),
                                                            [](const QString& cell) { return cell.isEmpty(); });
    // Without a usable header and at least one row below it there is nothing to key by, so the
    // single row a,b becomes [["a","b"]].
    if (table.size() < 2 || blankHeader) {
        QJsonArray rows;
        for (const QStringList& row : table)
            rows.append(QJsonArray::fromStringList(row));
        return rows;
    }
    const QStringList keys = namedHeaders(table.first());
    QJsonArray objects;
    for (qsizetype r = 1; r < table.size(); ++r) {
        const QStringList& row = table[r];
        QJsonObject object;
        // Goes by the header's length: short rows are filled with empty strings and cells past the
        // last key are not taken. insert() replaces an existing key, so with the header a,a the
        // row 1,2 gives {"a":"2"}.
        for (qsizetype i = 0; i < keys.size(); ++i)
            object.insert(keys[i], i < row.size() ? row[i] : QString());
        objects.append(object);
    }
    return objects;
}

} // namespace kelvane
