#include "platform/linux/JsonFileUserDefaults.h"

#include "platform/StandardFolders.h"
#include "platform/StoreFile.h"

#include <QJsonDocument>

#include <cstdio>

namespace kelvane {

JsonFileUserDefaults::JsonFileUserDefaults(QString path) : m_path(std::move(path)) {
    const auto bytes = StoreFile::read(m_path);
    if (!bytes)
        return;
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(*bytes, &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject()) {
        m_unreadable = true;
        return;
    }
    m_root = doc.object();
}

QJsonValue JsonFileUserDefaults::typedValue(const QString& key, const QString& type) const {
    QMutexLocker lock(&m_mutex);
    const QJsonValue entry = m_root.value(key);
    if (!entry.isObject())
        return QJsonValue::Undefined;
    const QJsonObject object = entry.toObject();
    if (object.size() != 1)
        return QJsonValue::Undefined;
    return object.value(type);
}

void JsonFileUserDefaults::setTypedValue(const QString& key, const QString& type, const QJsonValue& value) {
    QMutexLocker lock(&m_mutex);
    m_root.insert(key, QJsonObject{{type, value}});
    saveLocked();
}

void JsonFileUserDefaults::remove(const QString& key) {
    QMutexLocker lock(&m_mutex);
    m_root.remove(key);
    saveLocked();
}

void JsonFileUserDefaults::saveLocked() {
    if (m_unreadable) {
        StoreFile::moveAside(m_path);
        m_unreadable = false;
    }
    if (!StoreFile::write(m_path, QJsonDocument(m_root).toJson(QJsonDocument::Indented)))
        std::fprintf(stderr, "Could not save settings to %s\n", qPrintable(m_path));
}

UserDefaults& UserDefaults::standard() {
    static JsonFileUserDefaults defaults(StandardFolders::system().config() +
                                         QStringLiteral("/Pindle/defaults.json"));
    return defaults;
}

} // namespace kelvane
