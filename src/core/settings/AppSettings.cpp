/*
 * Fills m_values from the user defaults at construction, then gives each table row a setter that
 * updates memory, writes the defaults and signals a change. KELVANE_APP_SETTINGS is expanded here
 * twice, into load calls and into setter bodies, and the row's last column decides through
 * SettingKeeping what load and store do with it. m_mutex is held for a single read or exchange,
 * not across a store or a signal. The custom rules take the same path but pass through JSON, with
 * m_undecodedRules carrying undecodable bytes from the load to the first save.
 */
#include "core/settings/AppSettings.h"

#include "platform/ScreenshotLocations.h"
#include "platform/StandardFolders.h"
#include "platform/UserDefaults.h"

#include <algorithm>
#include <limits>
#include <type_traits>

namespace kelvane {

AppSettings::AppSettings(UserDefaults& defaults, const StandardFolders& folders,
                         ScreenshotLocations& screenshots, QObject* parent)
    : QObject(parent), m_defaults(defaults), m_screenshots(screenshots),
      m_documentsFolder(folders.documents()) {
    // Needs m_defaults and m_documentsFolder, which the initializer list has set by now. It fills
    // m_values without the lock, so no other thread may get hold of the object before the
    // constructor ends.
    load();
}

AppSettings& AppSettings::shared() {
    static AppSettings* settings =
        new AppSettings(UserDefaults::standard(), StandardFolders::system(), ScreenshotLocations::system());
    return *settings;
}

// How a row of the settings table is kept (see the table's header).
struct SettingKeeping {
    enum Kind { inMemory, writtenOnly, stored } kind;
    qint64 min = std::numeric_limits<qint64>::min();
    qint64 max = std::numeric_limits<qint64>::max();
    void (AppSettings::*then)() = nullptr;
};

namespace {

using Keeping = SettingKeeping;
// The table's last column is pasted as code into the load calls and setters below, so these names
// must match the words used there.
constexpr Keeping inMemory{Keeping::inMemory};
constexpr Keeping writtenOnly{Keeping::writtenOnly};
constexpr Keeping stored{Keeping::stored};
constexpr Keeping storedWithin(qint64 min, qint64 max) {
    return {Keeping::stored, min, max};
}
constexpr Keeping storedAtLeast(qint64 min) {
    return {Keeping::stored, min};
}
Keeping storedThen(void (AppSettings::*then)()) {
    return {Keeping::stored, std::numeric_limits<qint64>::min(), std::numeric_limits<qint64>::max(), then};
}

} // namespace

template <typename T> bool AppSettings::exchange(T Values::*field, const T& value) {
    // The lock ends with this call. QMutex is not recursive, so a store or signal made while
    // holding it would deadlock as soon as it led to a getter.
    QMutexLocker lock(&m_mutex);
    const bool changed = !(m_values.*field == value);
    m_values.*field = value;
    return changed;
}

// A key that is missing or holds another type (or an unknown enumeration value) leaves the value
// at launch.
template <typename T> void AppSettings::load(const Keeping& keeping, const QString& key, T& value) {
    if (keeping.kind != Keeping::stored)
        return;
    const UserDefaults& d = m_defaults;
    if constexpr (std::is_same_v<T, bool>) {
        value = d.boolValue(key).value_or(value);
    } else if constexpr (std::is_same_v<T, qint64>) {
        // The fallback is clamped too. For rackCopiedTextMaxLetters a stored 5000 loads as 2000,
        // and a missing key gives the initial 200.
        value = std::clamp(d.intValue(key).value_or(value), keeping.min, keeping.max);
    } else if constexpr (std::is_same_v<T, double>) {
        value = d.doubleValue(key).value_or(value);
    } else if constexpr (std::is_same_v<T, QString>) {
        value = d.stringValue(key).value_or(value);
    } else if constexpr (std::is_same_v<T, QStringList>) {
        value = d.stringListValue(key).value_or(value);
    } else if constexpr (std::is_enum_v<T>) {
        // Enumerations are stored as their raw text, for example "yyyyMMdd" for compactDate, so
        // changing a raw text drops choices already stored under the old one.
        if (const auto raw = d.stringValue(key))
            value = fromRawValue<T>(*raw).value_or(value);
    } else {
        static_assert(std::is_same_v<T, QList<CustomTriageRule>>);
        loadCustomRules(key, value);
    }
}

template <typename T> void AppSettings::store(const Keeping& keeping, const QString& key, const T& value) {
    if (keeping.kind == Keeping::inMemory)
        return;
    if constexpr (std::is_same_v<T, bool>) {
        m_defaults.setBool(key, value);
    } else if constexpr (std::is_same_v<T, qint64>) {
        m_defaults.setInt(key, value);
    } else if constexpr (std::is_same_v<T, double>) {
        m_defaults.setDouble(key, value);
    } else if constexpr (std::is_same_v<T, QString>) {
        m_defaults.setString(key, value);
    } else if constexpr (std::is_same_v<T, QStringList>) {
        m_defaults.setStringList(key, value);
    } else if constexpr (std::is_enum_v<T>) {
        m_defaults.setString(key, rawValue(value));
    } else {
        static_assert(std::is_same_v<T, QList<CustomTriageRule>>);
        saveCustomRules(key);
    }
    if (keeping.then)
        (this->*keeping.then)();
}

// Loading never writes.
void AppSettings::load() {
// The row's name becomes the key, so renaming a setting makes load miss the value stored under its
// old name.
#define KELVANE_LOAD(Type, Arg, name, setter, initial, kept) load(kept, QStringLiteral(#name), m_values.name);
    KELVANE_APP_SETTINGS(KELVANE_LOAD)
#undef KELVANE_LOAD
}

// exchange must come before store: saveCustomRules and applyInstantScreenshotPreference, both run
// from store, read the new value back through its getter. The signal comes last, after the
// defaults have been given the value.
#define KELVANE_SETTER(Type, Arg, name, setter, initial, kept)                                               \
    void AppSettings::setter(Arg value) {                                                                    \
        const bool changed = exchange(&Values::name, value);                                                 \
        store(kept, QStringLiteral(#name), value);                                                           \
        if (changed)                                                                                         \
            emit name##Changed(value);                                                                       \
    }
KELVANE_APP_SETTINGS(KELVANE_SETTER)
#undef KELVANE_SETTER

void AppSettings::loadCustomRules(const QString& key, QList<CustomTriageRule>& rules) {
    const auto data = m_defaults.dataValue(key);
    const auto decoded = data ? decodeCustomRules(*data) : std::nullopt;
    if (decoded) {
        rules = *decoded;
    } else {
        // Nothing is written here, so until the rules are first saved each launch creates the
        // built-in ones again with new ids.
        rules = builtInCustomRules(m_documentsFolder);
        if (data)
            m_undecodedRules = *data;
    }
}

void AppSettings::applyInstantScreenshotPreference() {
    m_screenshots.writeShowThumbnail(!instantScreenshotSaving());
}

bool AppSettings::addCustomRule(const CustomTriageRule& rule) {
    if (CustomTriageRule::normalizeExtension(rule.fileExtension).isEmpty())
        return false;
    QList<CustomTriageRule> rules = customRules();
    rules.append(rule);
    setCustomRules(rules);
    return true;
}

void AppSettings::removeCustomRule(const QUuid& id) {
    QList<CustomTriageRule> rules = customRules();
    rules.removeIf([&](const CustomTriageRule& rule) { return rule.id == id; });
    setCustomRules(rules);
    applyInstantScreenshotPreference();
}

void AppSettings::saveCustomRules(const QString& key) {
    // Runs before the key is overwritten. Clearing the bytes limits this to one save, so later
    // saves leave the ".bak" data alone.
    if (!m_undecodedRules.isEmpty()) {
        m_defaults.setData(key + QStringLiteral(".bak"), m_undecodedRules);
        m_undecodedRules.clear();
    }
    m_defaults.setData(key, encodeCustomRules(customRules()));
}

} // namespace kelvane
