#pragma once

#include "core/settings/AppLanguage.h"
#include "core/settings/CustomTriageRule.h"
#include "core/settings/NamingFormats.h"

#include <QList>
#include <QMutex>
#include <QObject>
#include <QStringList>

namespace kelvane {

class ScreenshotLocations;
class StandardFolders;
class UserDefaults;
struct SettingKeeping;

// Every setting, in declaration order: its type, the type its setter and change signal take, its
// name (also its key in the user defaults), its setter, its value at launch, and how it is kept:
//   stored             read once at creation, written on every assignment
//   storedWithin(a, b) stored, clamped into a..b when read (storedAtLeast(a): no upper bound);
//                      an assignment stores what it is given
//   storedThen(f)      stored, and f runs after every write
//   writtenOnly        written on every assignment but never read back
//   inMemory           starts from its value at every launch
#define KELVANE_APP_SETTINGS(X)                                                                              \
    X(AppLanguage, AppLanguage, appLanguage, setAppLanguage, AppLanguage::system, stored)                    \
    X(bool, bool, autoTrashDMGs, setAutoTrashDMGs, false, stored)                                            \
    X(bool, bool, autoExtractZips, setAutoExtractZips, false, writtenOnly)                                   \
    X(bool, bool, autoSortInvoices, setAutoSortInvoices, false, stored)                                      \
    X(bool, bool, autoSortGeneralPDFs, setAutoSortGeneralPDFs, false, stored)                                \
    X(bool, bool, autoCleanDesktopScreenshots, setAutoCleanDesktopScreenshots, false, stored)                \
    X(bool, bool, autoCleanDuplicates, setAutoCleanDuplicates, false, stored)                                \
    X(bool, bool, autoUnmountDMGs, setAutoUnmountDMGs, false, stored)                                        \
    X(bool, bool, autoSortMedia, setAutoSortMedia, false, stored)                                            \
    X(bool, bool, autoCopyLastImageToClipboard, setAutoCopyLastImageToClipboard, false, stored)              \
    X(bool, bool, showToolbarLabels, setShowToolbarLabels, false, stored)                                    \
    X(bool, bool, disableTranslucency, setDisableTranslucency, false, stored)                                \
    X(bool, bool, instantScreenshotSaving, setInstantScreenshotSaving, true,                                 \
      storedThen(&AppSettings::applyInstantScreenshotPreference))                                            \
    X(bool, bool, renamePhotos, setRenamePhotos, false, stored)                                              \
    X(PowerRenameDateFormat, PowerRenameDateFormat, powerRenameDateFormat, setPowerRenameDateFormat,         \
      PowerRenameDateFormat::isoDate, stored)                                                                \
    X(PhotoNamingFormat, PhotoNamingFormat, photoNamingFormat, setPhotoNamingFormat,                         \
      PhotoNamingFormat::prefixDate, stored)                                                                 \
    X(bool, bool, enableNotifications, setEnableNotifications, true, stored)                                 \
    X(bool, bool, globalHotkeyEnabled, setGlobalHotkeyEnabled, true, stored)                                 \
    X(bool, bool, autoPopRackOnScreenshot, setAutoPopRackOnScreenshot, true, stored)                         \
    X(bool, bool, showDragDropSuggestion, setShowDragDropSuggestion, true, stored)                           \
    X(bool, bool, hangCopiedTextOnRack, setHangCopiedTextOnRack, false, stored)                              \
    X(qint64, qint64, rackCopiedTextMaxLetters, setRackCopiedTextMaxLetters, 200, storedWithin(10, 2000))    \
    X(bool, bool, showMenuBarCountBadge, setShowMenuBarCountBadge, true, stored)                             \
    X(QStringList, const QStringList&, customWatchedFolders, setCustomWatchedFolders, {}, stored)            \
    X(QString, const QString&, scheduledCleanFrequency, setScheduledCleanFrequency, QStringLiteral("off"),   \
      stored)                                                                                                \
    X(double, double, lastScheduledCleanTimestamp, setLastScheduledCleanTimestamp, 0, stored)                \
    X(qint64, qint64, rackMaxHangers, setRackMaxHangers, 20, storedWithin(1, 50))                            \
    X(qint64, qint64, rackRetentionMinutes, setRackRetentionMinutes, rackNeverExpiresMinutes,                \
      storedAtLeast(1))                                                                                      \
    X(bool, bool, showDebugHUD, setShowDebugHUD, false, inMemory)                                            \
    X(double, double, debugSidebarFontSize, setDebugSidebarFontSize, 15, inMemory)                           \
    X(double, double, debugSidebarHeaderFontSize, setDebugSidebarHeaderFontSize, 11, inMemory)               \
    X(double, double, debugSidebarIconSize, setDebugSidebarIconSize, 19, inMemory)                           \
    X(double, double, debugSidebarRowPaddingY, setDebugSidebarRowPaddingY, 9, inMemory)                      \
    X(double, double, debugSidebarRowPaddingX, setDebugSidebarRowPaddingX, 7, inMemory)                      \
    X(double, double, debugSidebarWidth, setDebugSidebarWidth, 190, inMemory)                                \
    X(double, double, debugFileListFontSize, setDebugFileListFontSize, 12, inMemory)                         \
    X(double, double, debugFileIconSize, setDebugFileIconSize, 15, inMemory)                                 \
    X(double, double, debugColumnHeaderFontSize, setDebugColumnHeaderFontSize, 11, inMemory)                 \
    X(double, double, debugBottomBarFontSize, setDebugBottomBarFontSize, 11, inMemory)                       \
    X(double, double, debugToolbarIconSize, setDebugToolbarIconSize, 16, inMemory)                           \
    X(double, double, debugToolbarButtonRadius, setDebugToolbarButtonRadius, 30, inMemory)                   \
    X(double, double, debugToolbarHeight, setDebugToolbarHeight, 37, inMemory)                               \
    X(double, double, debugToolbarTopPadding, setDebugToolbarTopPadding, -19, inMemory)                      \
    X(double, double, debugToolbarBottomPadding, setDebugToolbarBottomPadding, 12, inMemory)                 \
    X(double, double, debugCircleSpacing, setDebugCircleSpacing, 20, inMemory)                               \
    X(double, double, debugPillSpacing, setDebugPillSpacing, 9, inMemory)                                    \
    X(double, double, debugFilePaddingLeft, setDebugFilePaddingLeft, 0, inMemory)                            \
    X(double, double, debugFolderTitleSize, setDebugFolderTitleSize, 16, inMemory)                           \
    X(double, double, debugRowHeightPadding, setDebugRowHeightPadding, 9, inMemory)                          \
    X(double, double, debugRowCornerRadius, setDebugRowCornerRadius, 16, inMemory)                           \
    X(double, double, debugTranslucencyOpacity, setDebugTranslucencyOpacity, 0.7, inMemory)                  \
    X(double, double, debugColChevronRightPad, setDebugColChevronRightPad, 6, inMemory)                      \
    X(double, double, debugSidebarTopPadding, setDebugSidebarTopPadding, 25, inMemory)                       \
    X(double, double, debugHeadingTopPad, setDebugHeadingTopPad, 3, inMemory)                                \
    X(double, double, debugHeadingBottomPad, setDebugHeadingBottomPad, 0, inMemory)                          \
    X(double, double, debugNameColLeftPad, setDebugNameColLeftPad, 60, inMemory)                             \
    X(double, double, debugOtherColPadding, setDebugOtherColPadding, 0, inMemory)                            \
    X(double, double, colWidthName, setColWidthName, 260, inMemory)                                          \
    X(double, double, colWidthSize, setColWidthSize, 75, inMemory)                                           \
    X(double, double, colWidthKind, setColWidthKind, 120, inMemory)                                          \
    X(double, double, colWidthDate, setColWidthDate, 175, inMemory)                                          \
    X(double, double, colWidthDateCreated, setColWidthDateCreated, 175, inMemory)                            \
    X(double, double, colWidthLastOpened, setColWidthLastOpened, 175, inMemory)                              \
    X(double, double, colWidthTags, setColWidthTags, 160, inMemory)                                          \
    X(double, double, colWidthDimensions, setColWidthDimensions, 110, inMemory)                              \
    X(QStringList, const QStringList&, columnOrder, setColumnOrder,                                          \
      (QStringList{QStringLiteral("Name"), QStringLiteral("Size"), QStringLiteral("Kind"),                   \
                   QStringLiteral("Date Added")}),                                                           \
      inMemory)                                                                                              \
    X(QString, const QString&, lastExplorerFolderPath, setLastExplorerFolderPath, {}, stored)                \
    X(double, double, fileListFontSize, setFileListFontSize, 13.5, stored)                                   \
    X(QList<kelvane::CustomTriageRule>, const QList<kelvane::CustomTriageRule>&, customRules,                \
      setCustomRules, {} /* the built-in rules, set when loaded */, stored)

// The one settings object: each row of the table above is a property with its getter, setter and
// change signal. Persisted settings are read once at creation and written back on every
// assignment, also of an unchanged value; change signals fire only when the value changes.
// Written on the main thread; any thread may read: every getter returns a copy taken under the
// lock.
class AppSettings : public QObject {
    Q_OBJECT
#define KELVANE_PROPERTY(Type, Arg, name, setter, initial, kept)                                             \
    Q_PROPERTY(Type name READ name WRITE setter NOTIFY name##Changed)
    KELVANE_APP_SETTINGS(KELVANE_PROPERTY)
#undef KELVANE_PROPERTY

public:
    // The longest retention after which rack items are removed; anything above never expires.
    static constexpr qint64 rackLongestRetentionMinutes = 10080;
    // The retention that means "never expires" (and its default).
    static constexpr qint64 rackNeverExpiresMinutes = 11520;

    AppSettings(UserDefaults& defaults, const StandardFolders& folders, ScreenshotLocations& screenshots,
                QObject* parent = nullptr);

    // The process-wide instance over the real user defaults.
    static AppSettings& shared();

#define KELVANE_ACCESSORS(Type, Arg, name, setter, initial, kept)                                            \
    Type name() const {                                                                                      \
        return read(&Values::name);                                                                          \
    }                                                                                                        \
    void setter(Arg value);
    KELVANE_APP_SETTINGS(KELVANE_ACCESSORS)
#undef KELVANE_ACCESSORS

    // Sets the screenshot tool's floating-thumbnail preference from instantScreenshotSaving.
    void applyInstantScreenshotPreference();

    // Appends a rule and saves the list. A rule whose extension is empty is refused.
    bool addCustomRule(const CustomTriageRule& rule);
    // Removes every rule with this id, saves the list and re-applies the screenshot preference.
    void removeCustomRule(const QUuid& id);

signals:
#define KELVANE_SIGNAL(Type, Arg, name, setter, initial, kept) void name##Changed(Arg value);
    KELVANE_APP_SETTINGS(KELVANE_SIGNAL)
#undef KELVANE_SIGNAL

private:
    struct Values {
#define KELVANE_FIELD(Type, Arg, name, setter, initial, kept) Type name = initial;
        KELVANE_APP_SETTINGS(KELVANE_FIELD)
#undef KELVANE_FIELD
    };

    template <typename T> T read(T Values::*field) const {
        QMutexLocker lock(&m_mutex);
        return m_values.*field;
    }

    // Sets the value; true when it changed.
    template <typename T> bool exchange(T Values::*field, const T& value);
    void load();
    template <typename T> void load(const SettingKeeping& keeping, const QString& key, T& value);
    template <typename T> void store(const SettingKeeping& keeping, const QString& key, const T& value);
    // The rules under their key of the table; stored data that does not decode is kept aside
    // under the key with ".bak" at the first save.
    void loadCustomRules(const QString& key, QList<CustomTriageRule>& rules);
    void saveCustomRules(const QString& key);

    UserDefaults& m_defaults;
    ScreenshotLocations& m_screenshots;
    const QString m_documentsFolder;
    mutable QMutex m_mutex;
    Values m_values;
    // Stored rules that did not decode: kept aside before the first save replaces them.
    QByteArray m_undecodedRules;
};

} // namespace kelvane
