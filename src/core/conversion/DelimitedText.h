#pragma once

#include <QByteArray>
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace kelvane {

// A table: rows of cells; rows may differ in length.
using DelimitedTable = QList<QStringList>;

// Delimited text with double-quote quoting (CSV with ',', TSV with '\t'). CRLF and lone CR end rows
// like LF; a quote opens quoting only at the start of a field; "" inside quotes is one quote; text
// after a closing quote stays in the field; trailing rows holding one empty cell are dropped.
DelimitedTable parseDelimited(const QString& text, QChar delimiter);
// Cells holding the delimiter, a quote, LF or CR are quoted with quotes doubled; rows joined by LF,
// none after the last.
QString serializeDelimited(const DelimitedTable& table, QChar delimiter);

// The cell text of one JSON value: empty for absent (undefined) and null, strings as they are,
// "true"/"false", whole numbers within 64 bits in full (never in exponent form), other numbers in
// their shortest decimal form, arrays and objects as compact JSON.
QString stringifiedJSONValue(const QJsonValue& value);

// Header cells with every empty one at position i named "col_<i + 1>".
QStringList namedHeaders(const QStringList& headers);
// One cell per key, empty where the object lacks it.
QStringList objectRow(const QStringList& keys, const QJsonObject& object);
// One cell per element.
QStringList arrayRow(const QJsonArray& array);

// A table from JSON bytes: an array of objects gives a header of every key (each object's keys in
// order, new ones appended) and a row per object; an array of arrays a row per array; an object
// the rows "key", "value" and one per key in order. Anything else is the empty table; nothing when
// the bytes are no JSON.
std::optional<DelimitedTable> jsonToTable(const QByteArray& json);
// The JSON value of a table: an array of objects keyed by the named header row, or the table
// itself as an array of arrays when it has fewer than two rows or a header of empty cells.
QJsonValue tableToJson(const DelimitedTable& table);

} // namespace kelvane
