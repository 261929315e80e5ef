#pragma once

#include <QByteArray>
#include <QString>
#include <QVariant>

#include <optional>

namespace kelvane {

// Property lists in process: XML through Qt's stream reader and writer, binary ("bplist00")
// through libplist. Values are QVariant: QVariantMap (dict), QVariantList (array), QString,
// qint64 (integer), double (real), bool, QDateTime (date) and QByteArray (data).
namespace PropertyList {

// The root object of an XML or binary property list; nothing when the bytes are neither.
std::optional<QVariant> read(const QByteArray& bytes);

// An XML property list of `value`; nothing when it holds something a property list cannot (a null).
std::optional<QByteArray> writeXml(const QVariant& value);

// The value as JSON: dates as ISO 8601 text, data as Base64 text. Nothing for a lone scalar the
// JSON writer would not take as a document.
std::optional<QByteArray> toJson(const QVariant& value, bool pretty);
// JSON bytes as a value; nothing when they are no JSON or hold a null.
std::optional<QVariant> fromJson(const QByteArray& json);

// A readable outline of the value, dictionaries as { key = value; } and arrays as ( a, b ),
// indented by four spaces a level.
QString description(const QVariant& value);

} // namespace PropertyList
} // namespace kelvane
