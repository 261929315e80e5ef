/*
 * Assembles compact JSON as bytes. add() encodes its value at once, and toJson() only joins the
 * stored pieces with their keys, so a nested object changed after it was added does not change its
 * parent. Keys and plain values go through encodeJsonValue, which leaves the escaping to Qt.
 */
#include "core/common/OrderedJson.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace kelvane {

QByteArray encodeJsonValue(const QJsonValue& value) {
    // QJsonDocument only holds arrays and objects: wrap the value and strip the brackets.
    const QByteArray wrapped = QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact);
    // For true the wrapped text is "[true]", 6 bytes, and the 4 bytes from index 1 are kept.
    return wrapped.mid(1, wrapped.size() - 2);
}

OrderedJsonObject& OrderedJsonObject::add(const QString& key, const QJsonValue& value) {
    m_members.append({key, encodeJsonValue(value)});
    return *this;
}

OrderedJsonObject& OrderedJsonObject::add(const QString& key, const OrderedJsonObject& value) {
    m_members.append({key, value.toJson()});
    return *this;
}

QByteArray OrderedJsonObject::toJson() const {
    QByteArray out = "{";
    for (qsizetype i = 0; i < m_members.size(); ++i) {
        if (i > 0)
            out += ',';
        // A key is encoded like a string value, which gives it its quotes and escapes.
        out += encodeJsonValue(m_members[i].first);
        out += ':';
        out += m_members[i].second;
    }
    out += '}';
    return out;
}

QByteArray orderedJsonArray(const QList<OrderedJsonObject>& objects) {
    QByteArray out = "[";
    for (qsizetype i = 0; i < objects.size(); ++i) {
        if (i > 0)
            out += ',';
        out += objects[i].toJson();
    }
    out += ']';
    return out;
}

} // namespace kelvane
