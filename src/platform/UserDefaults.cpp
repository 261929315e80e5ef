/*
 * Converts between C++ values and the tagged JSON entries of the store. Each getter asks
 * typedValue for a type tag and then checks the JSON kind too, so a missing key, another tag or a
 * malformed value comes back as nullopt. Each setter turns its value into JSON and hands it to
 * setTypedValue under the tag that the matching getter asks for, so the two tags must change
 * together. Where the entries are kept is left to the subclass.
 */
#include "platform/UserDefaults.h"

#include <QJsonArray>

#include <cmath>

namespace kelvane {

std::optional<bool> UserDefaults::boolValue(const QString& key) const {
    const QJsonValue v = typedValue(key, QStringLiteral("bool"));
    if (!v.isBool())
        return std::nullopt;
    return v.toBool();
}

std::optional<qint64> UserDefaults::intValue(const QString& key) const {
    const QJsonValue v = typedValue(key, QStringLiteral("int"));
    if (!v.isDouble())
        return std::nullopt;
    const double d = v.toDouble();
    // JSON numbers are doubles: only whole numbers in the exact range count as integers.
    if (std::trunc(d) != d || std::fabs(d) > 9007199254740992.0)
        return std::nullopt;
    // The range check above makes this cast safe to perform: converting a double that does not fit
    // qint64 is undefined behaviour.
    return static_cast<qint64>(d);
}

std::optional<double> UserDefaults::doubleValue(const QString& key) const {
    QJsonValue v = typedValue(key, QStringLiteral("double"));
    if (v.isDouble())
        return v.toDouble();
    // Asks a second time under the "int" tag, so {"int": 20} reads as 20.0.
    if (auto i = intValue(key))
        return static_cast<double>(*i);
    return std::nullopt;
}

std::optional<QString> UserDefaults::stringValue(const QString& key) const {
    const QJsonValue v = typedValue(key, QStringLiteral("string"));
    if (!v.isString())
        return std::nullopt;
    return v.toString();
}

std::optional<QStringList> UserDefaults::stringListValue(const QString& key) const {
    const QJsonValue v = typedValue(key, QStringLiteral("strings"));
    if (!v.isArray())
        return std::nullopt;
    QStringList list;
    for (const QJsonValue& item : v.toArray()) {
        // One item of another kind rejects the whole list instead of shortening it: ["a", 3] reads
        // as missing, while an empty array gives an empty list.
        if (!item.isString())
            return std::nullopt;
        list << item.toString();
    }
    return list;
}

std::optional<QByteArray> UserDefaults::dataValue(const QString& key) const {
    const QJsonValue v = typedValue(key, QStringLiteral("data"));
    if (!v.isString())
        return std::nullopt;
    // Decoding aborts at the first invalid character, so damaged text reads as missing and never
    // as partly decoded bytes.
    auto decoded =
        QByteArray::fromBase64Encoding(v.toString().toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        return std::nullopt;
    return *decoded;
}

std::optional<QJsonObject> UserDefaults::dictionaryValue(const QString& key) const {
    const QJsonValue v = typedValue(key, QStringLiteral("dict"));
    if (!v.isObject())
        return std::nullopt;
    return v.toObject();
}

void UserDefaults::setBool(const QString& key, bool value) {
    setTypedValue(key, QStringLiteral("bool"), value);
}

void UserDefaults::setInt(const QString& key, qint64 value) {
    setTypedValue(key, QStringLiteral("int"), static_cast<double>(value));
}

void UserDefaults::setDouble(const QString& key, double value) {
    setTypedValue(key, QStringLiteral("double"), value);
}

void UserDefaults::setString(const QString& key, const QString& value) {
    setTypedValue(key, QStringLiteral("string"), value);
}

void UserDefaults::setStringList(const QString& key, const QStringList& value) {
    setTypedValue(key, QStringLiteral("strings"), QJsonArray::fromStringList(value));
}

void UserDefaults::setData(const QString& key, const QByteArray& value) {
    setTypedValue(key, QStringLiteral("data"), QString::fromLatin1(value.toBase64()));
}

void UserDefaults::setDictionary(const QString& key, const QJsonObject& value) {
    setTypedValue(key, QStringLiteral("dict"), value);
}

} // namespace kelvane
