/*
 * Holds the settings as one JSON object in memory and writes the whole object to disk after a
 * change. The constructor loads the file and records whether it was unreadable or corrupt; these
 * flags steer what the next save does. Setting and removing both go through change, which updates
 * memory, retries an unreadable file and then saves. m_mutex guards the object and the flags, and
 * the methods ending in Locked expect the caller to hold it.
 */
#include "platform/linux/JsonFileUserDefaults.h"

#include "platform/StandardFolders.h"

#include <QJsonDocument>

#include <cstdio>

namespace kelvane {

namespace {

// The settings object in `bytes`, or nothing when they do not parse as one.
std::optional<QJsonObject> parsed(const QByteArray& bytes) {
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(bytes, &error);
    // Valid JSON with another top level, such as [1], is turned down as well.
    if (error.error != QJsonParseError::NoError || !doc.isObject())
        return std::nullopt;
    return doc.object();
}

} // namespace

JsonFileUserDefaults::JsonFileUserDefaults(QString path, Reader reader)
    : m_path(std::move(path)), m_reader(std::move(reader)) {
    const StoreFile::ReadResult read = m_reader(m_path);
    switch (read.outcome) {
    case StoreFile::ReadResult::Outcome::Missing:
        return;
    case StoreFile::ReadResult::Outcome::Unreadable:
        m_unreadable = true;
        std::fprintf(stderr,
                     "Settings file %s cannot be read (%s): settings are kept in memory and the file is "
                     "left as it is\n",
                     qPrintable(m_path), qPrintable(read.reason));
        return;
    case StoreFile::ReadResult::Outcome::Read:
        break;
    }
    if (const auto object = parsed(read.bytes))
        m_root = *object;
    else
        m_corrupt = true;
}

// An entry is an object with a single member, the type name. With {"size":{"int":3}}, asking for
// "int" gives 3 and asking for "string" gives Undefined, as a missing key does.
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
    // Replaces the whole entry, so a value stored earlier under another type does not linger
    // beside the new one.
    change(key, QJsonObject{{type, value}});
}

void JsonFileUserDefaults::remove(const QString& key) {
    change(key, std::nullopt);
}

void JsonFileUserDefaults::change(const QString& key, const std::optional<QJsonValue>& value) {
    QMutexLocker lock(&m_mutex);
    if (value)
        m_root.insert(key, *value);
    else
        m_root.remove(key);
    if (m_unreadable) {
        // Recorded before the retry, so that the merge includes this change too. A later change to
        // the same key replaces the earlier one, and an empty value stands for a removal.
        m_unsaved.insert(key, value);
        if (!readableAgainLocked())
            return;
    }
    saveLocked();
}

// Reads the file that could not be read before; once it can be, this run's changes are laid over
// its contents and writing resumes.
bool JsonFileUserDefaults::readableAgainLocked() {
    const StoreFile::ReadResult read = m_reader(m_path);
    if (read.outcome == StoreFile::ReadResult::Outcome::Unreadable)
        return false;
    if (read.outcome == StoreFile::ReadResult::Outcome::Read) {
        if (const auto object = parsed(read.bytes)) {
            // Starts from the file, because m_root holds only what this run set. If the file has
            // a=1 and b=2 and this run set b=5 and removed a, the result is b=5.
            QJsonObject root = *object;
            for (auto it = m_unsaved.cbegin(); it != m_unsaved.cend(); ++it) {
                if (it.value())
                    root.insert(it.key(), *it.value());
                else
                    root.remove(it.key());
            }
            m_root = root;
        } else {
            // m_root keeps this run's changes, and saveLocked moves the corrupt file away before
            // writing them.
            m_corrupt = true;
        }
    }
    // Also reached when the file has since vanished; the save then creates it from m_root.
    m_unreadable = false;
    m_unsaved.clear();
    return true;
}

void JsonFileUserDefaults::saveLocked() {
    if (m_corrupt) {
        StoreFile::moveAside(m_path);
        m_corrupt = false;
    }
    // A failed write is only reported: memory keeps the change, and the next change writes the
    // whole object again.
    if (!StoreFile::write(m_path, QJsonDocument(m_root).toJson(QJsonDocument::Indented)))
        std::fprintf(stderr, "Could not save settings to %s\n", qPrintable(m_path));
}

UserDefaults& UserDefaults::standard() {
    // Built on first use; C++ guarantees that this happens once even when several threads arrive
    // together.
    static JsonFileUserDefaults defaults(StandardFolders::system().config() +
                                         QStringLiteral("/Pindle/defaults.json"));
    return defaults;
}

} // namespace kelvane
