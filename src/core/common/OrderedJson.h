#pragma once

#include <QByteArray>
#include <QJsonValue>
#include <QList>
#include <QPair>
#include <QString>

namespace kelvane {

// A JSON object whose members are written in the order they were added (QJsonObject sorts its
// keys), in compact form.
class OrderedJsonObject {
public:
    OrderedJsonObject& add(const QString& key, const QJsonValue& value);
    OrderedJsonObject& add(const QString& key, const OrderedJsonObject& value);
    QByteArray toJson() const;

private:
    QList<QPair<QString, QByteArray>> m_members; // key, encoded value
};

// A compact JSON array of already ordered objects.
QByteArray orderedJsonArray(const QList<OrderedJsonObject>& objects);

// The compact JSON text of one value.
QByteArray encodeJsonValue(const QJsonValue& value);

} // namespace kelvane
