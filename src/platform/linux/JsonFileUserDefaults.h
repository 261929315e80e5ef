#pragma once

#include "platform/UserDefaults.h"

#include <QJsonObject>
#include <QMutex>

namespace kelvane {

// User defaults kept in one JSON file, rewritten whole and atomically on every change so a crash
// never loses the other settings. A file that does not parse is moved aside before the first
// write replaces it.
class JsonFileUserDefaults final : public UserDefaults {
public:
    explicit JsonFileUserDefaults(QString path);

    void remove(const QString& key) override;

protected:
    QJsonValue typedValue(const QString& key, const QString& type) const override;
    void setTypedValue(const QString& key, const QString& type, const QJsonValue& value) override;

private:
    void saveLocked();

    const QString m_path;
    mutable QMutex m_mutex;
    QJsonObject m_root;
    bool m_unreadable = false;
};

} // namespace kelvane
