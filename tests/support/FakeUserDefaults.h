#pragma once

#include "platform/UserDefaults.h"

#include <QJsonObject>
#include <QMutex>
#include <QStringList>

namespace kelvane::test {

// In-memory user defaults that record every write.
class FakeUserDefaults final : public UserDefaults {
public:
    void remove(const QString& key) override {
        QMutexLocker lock(&m_mutex);
        m_root.remove(key);
        writes << key;
    }

    // Puts a raw entry in place without counting it as a write (for loading tests).
    void seed(const QString& key, const QString& type, const QJsonValue& value) {
        QMutexLocker lock(&m_mutex);
        m_root.insert(key, QJsonObject{{type, value}});
    }
    bool contains(const QString& key) const {
        QMutexLocker lock(&m_mutex);
        return m_root.contains(key);
    }

    QStringList writes; // keys in the order they were written

protected:
    QJsonValue typedValue(const QString& key, const QString& type) const override {
        QMutexLocker lock(&m_mutex);
        return m_root.value(key).toObject().value(type);
    }
    void setTypedValue(const QString& key, const QString& type, const QJsonValue& value) override {
        QMutexLocker lock(&m_mutex);
        m_root.insert(key, QJsonObject{{type, value}});
        writes << key;
    }

private:
    mutable QMutex m_mutex;
    QJsonObject m_root;
};

} // namespace kelvane::test
