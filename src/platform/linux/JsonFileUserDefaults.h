#pragma once

#include "platform/StoreFile.h"
#include "platform/UserDefaults.h"

#include <QHash>
#include <QJsonObject>
#include <QMutex>

#include <functional>
#include <optional>

namespace kelvane {

// User defaults kept in one JSON file, rewritten whole and atomically on every change so a crash
// never loses the other settings. A file that does not parse is moved aside before the first
// write replaces it. A file that is there but cannot be read (no permission, an I/O error) is
// never replaced: changes stay in memory until a later write finds it readable, and are then
// written over what it holds.
class JsonFileUserDefaults final : public UserDefaults {
public:
    using Reader = std::function<StoreFile::ReadResult(const QString& path)>;

    explicit JsonFileUserDefaults(QString path, Reader reader = &StoreFile::readStore);

    void remove(const QString& key) override;

protected:
    QJsonValue typedValue(const QString& key, const QString& type) const override;
    void setTypedValue(const QString& key, const QString& type, const QJsonValue& value) override;

private:
    void change(const QString& key, const std::optional<QJsonValue>& value);
    bool readableAgainLocked();
    void saveLocked();

    const QString m_path;
    const Reader m_reader;
    mutable QMutex m_mutex;
    QJsonObject m_root;
    bool m_corrupt = false;
    bool m_unreadable = false;
    // While the file cannot be read: what this run changed (nothing = removed), to lay over the
    // file's own contents once it can be read.
    QHash<QString, std::optional<QJsonValue>> m_unsaved;
};

} // namespace kelvane
