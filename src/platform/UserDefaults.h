#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <QStringList>

#include <optional>

namespace kelvane {

// A typed key-value store of preferences. Each entry records its type ({"bool": true},
// {"int": 20}, {"double": 13.5}, {"string": "off"}, {"strings": [...]}, {"data": "<base64>"},
// {"dict": {...}}),
// so a key holding another type reads as missing.
class UserDefaults {
public:
    virtual ~UserDefaults() = default;

    std::optional<bool> boolValue(const QString& key) const;
    std::optional<qint64> intValue(const QString& key) const;
    // Integers convert to doubles.
    std::optional<double> doubleValue(const QString& key) const;
    std::optional<QString> stringValue(const QString& key) const;
    std::optional<QStringList> stringListValue(const QString& key) const;
    std::optional<QByteArray> dataValue(const QString& key) const;
    // A dictionary ({"dict": {...}}); its values are whatever JSON was stored, for the caller to check.
    std::optional<QJsonObject> dictionaryValue(const QString& key) const;

    void setBool(const QString& key, bool value);
    void setInt(const QString& key, qint64 value);
    void setDouble(const QString& key, double value);
    void setString(const QString& key, const QString& value);
    void setStringList(const QString& key, const QStringList& value);
    void setData(const QString& key, const QByteArray& value);
    void setDictionary(const QString& key, const QJsonObject& value);

    virtual void remove(const QString& key) = 0;

    // The store of this user, $XDG_CONFIG_HOME/Pindle/defaults.json.
    static UserDefaults& standard();

protected:
    // The value stored under `key` with the given type tag, or undefined.
    virtual QJsonValue typedValue(const QString& key, const QString& type) const = 0;
    virtual void setTypedValue(const QString& key, const QString& type, const QJsonValue& value) = 0;
};

} // namespace kelvane
