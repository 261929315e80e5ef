#include "core/settings/AppSettings.h"

#include "platform/ScreenshotLocations.h"
#include "platform/StandardFolders.h"
#include "platform/UserDefaults.h"

#include <algorithm>

namespace kelvane {

AppSettings::AppSettings(UserDefaults& defaults, const StandardFolders& folders,
                         ScreenshotLocations& screenshots, QObject* parent)
    : QObject(parent), m_defaults(defaults), m_screenshots(screenshots),
      m_documentsFolder(folders.documents()) {
    load();
}

AppSettings& AppSettings::shared() {
    static AppSettings* settings =
        new AppSettings(UserDefaults::standard(), StandardFolders::system(), ScreenshotLocations::system());
    return *settings;
}

void AppSettings::load() {
    Values& v = m_values;
    const UserDefaults& d = m_defaults;
    auto boolean = [&](const char* key, bool fallback) {
        return d.boolValue(QString::fromLatin1(key)).value_or(fallback);
    };
    auto integer = [&](const char* key, qint64 fallback) {
        return d.intValue(QString::fromLatin1(key)).value_or(fallback);
    };
    auto enumeration = [&]<typename E>(const char* key, E fallback) {
        const auto raw = d.stringValue(QString::fromLatin1(key));
        return raw ? fromRawValue<E>(*raw).value_or(fallback) : fallback;
    };

    v.appLanguage = enumeration("appLanguage", AppLanguage::system);
    v.lastExplorerFolderPath = d.stringValue(QStringLiteral("lastExplorerFolderPath")).value_or(QString());
    v.fileListFontSize = d.doubleValue(QStringLiteral("fileListFontSize")).value_or(13.5);

    v.autoTrashDMGs = boolean("autoTrashDMGs", false);
    v.autoExtractZips = false; // written on assignment but never read back
    v.autoSortInvoices = boolean("autoSortInvoices", false);
    v.autoSortGeneralPDFs = boolean("autoSortGeneralPDFs", false);
    v.autoCleanDesktopScreenshots = boolean("autoCleanDesktopScreenshots", false);
    v.autoCleanDuplicates = boolean("autoCleanDuplicates", false);
    v.autoUnmountDMGs = boolean("autoUnmountDMGs", false);
    v.autoSortMedia = boolean("autoSortMedia", false);
    v.autoCopyLastImageToClipboard = boolean("autoCopyLastImageToClipboard", false);
    v.showToolbarLabels = boolean("showToolbarLabels", false);
    v.disableTranslucency = boolean("disableTranslucency", false);
    v.instantScreenshotSaving = boolean("instantScreenshotSaving", true);
    v.renamePhotos = boolean("renamePhotos", false);

    v.photoNamingFormat = enumeration("photoNamingFormat", PhotoNamingFormat::prefixDate);
    v.powerRenameDateFormat = enumeration("powerRenameDateFormat", PowerRenameDateFormat::isoDate);

    v.enableNotifications = boolean("enableNotifications", true);
    v.globalHotkeyEnabled = boolean("globalHotkeyEnabled", true);
    v.autoPopRackOnScreenshot = boolean("autoPopRackOnScreenshot", true);
    v.showDragDropSuggestion = boolean("showDragDropSuggestion", true);
    v.hangCopiedTextOnRack = boolean("hangCopiedTextOnRack", false);

    v.rackCopiedTextMaxLetters = std::clamp<qint64>(integer("rackCopiedTextMaxLetters", 200), 10, 2000);
    v.showMenuBarCountBadge = boolean("showMenuBarCountBadge", true);
    v.customWatchedFolders =
        d.stringListValue(QStringLiteral("customWatchedFolders")).value_or(QStringList());
    v.scheduledCleanFrequency =
        d.stringValue(QStringLiteral("scheduledCleanFrequency")).value_or(QStringLiteral("off"));
    v.lastScheduledCleanTimestamp =
        d.doubleValue(QStringLiteral("lastScheduledCleanTimestamp")).value_or(0.0);
    v.rackMaxHangers = std::clamp<qint64>(integer("rackMaxHangers", 20), 1, 50);
    v.rackRetentionMinutes = std::max<qint64>(integer("rackRetentionMinutes", rackNeverExpiresMinutes), 1);

    const auto data = d.dataValue(QStringLiteral("customRules"));
    const auto decoded = data ? decodeCustomRules(*data) : std::nullopt;
    if (decoded) {
        v.customRules = *decoded;
    } else {
        v.customRules = builtInCustomRules(m_documentsFolder);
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

void AppSettings::saveCustomRules() {
    if (!m_undecodedRules.isEmpty()) {
        m_defaults.setData(QStringLiteral("customRules.bak"), m_undecodedRules);
        m_undecodedRules.clear();
    }
    m_defaults.setData(QStringLiteral("customRules"), encodeCustomRules(customRules()));
}

void AppSettings::setAppLanguage(AppLanguage value) {
    assign(&Values::appLanguage, value, &AppSettings::appLanguageChanged,
           [&] { m_defaults.setString(QStringLiteral("appLanguage"), rawValue(value)); });
}

void AppSettings::setAutoTrashDMGs(bool value) {
    assign(&Values::autoTrashDMGs, value, &AppSettings::autoTrashDMGsChanged,
           [&] { m_defaults.setBool(QStringLiteral("autoTrashDMGs"), value); });
}

void AppSettings::setAutoExtractZips(bool value) {
    assign(&Values::autoExtractZips, value, &AppSettings::autoExtractZipsChanged,
           [&] { m_defaults.setBool(QStringLiteral("autoExtractZips"), value); });
}

void AppSettings::setAutoSortInvoices(bool value) {
    assign(&Values::autoSortInvoices, value, &AppSettings::autoSortInvoicesChanged,
           [&] { m_defaults.setBool(QStringLiteral("autoSortInvoices"), value); });
}

void AppSettings::setAutoSortGeneralPDFs(bool value) {
    assign(&Values::autoSortGeneralPDFs, value, &AppSettings::autoSortGeneralPDFsChanged,
           [&] { m_defaults.setBool(QStringLiteral("autoSortGeneralPDFs"), value); });
}

void AppSettings::setAutoCleanDesktopScreenshots(bool value) {
    assign(&Values::autoCleanDesktopScreenshots, value, &AppSettings::autoCleanDesktopScreenshotsChanged,
           [&] { m_defaults.setBool(QStringLiteral("autoCleanDesktopScreenshots"), value); });
}

void AppSettings::setAutoCleanDuplicates(bool value) {
    assign(&Values::autoCleanDuplicates, value, &AppSettings::autoCleanDuplicatesChanged,
           [&] { m_defaults.setBool(QStringLiteral("autoCleanDuplicates"), value); });
}

void AppSettings::setAutoUnmountDMGs(bool value) {
    assign(&Values::autoUnmountDMGs, value, &AppSettings::autoUnmountDMGsChanged,
           [&] { m_defaults.setBool(QStringLiteral("autoUnmountDMGs"), value); });
}

void AppSettings::setAutoSortMedia(bool value) {
    assign(&Values::autoSortMedia, value, &AppSettings::autoSortMediaChanged,
           [&] { m_defaults.setBool(QStringLiteral("autoSortMedia"), value); });
}

void AppSettings::setAutoCopyLastImageToClipboard(bool value) {
    assign(&Values::autoCopyLastImageToClipboard, value, &AppSettings::autoCopyLastImageToClipboardChanged,
           [&] { m_defaults.setBool(QStringLiteral("autoCopyLastImageToClipboard"), value); });
}

void AppSettings::setShowToolbarLabels(bool value) {
    assign(&Values::showToolbarLabels, value, &AppSettings::showToolbarLabelsChanged,
           [&] { m_defaults.setBool(QStringLiteral("showToolbarLabels"), value); });
}

void AppSettings::setDisableTranslucency(bool value) {
    assign(&Values::disableTranslucency, value, &AppSettings::disableTranslucencyChanged,
           [&] { m_defaults.setBool(QStringLiteral("disableTranslucency"), value); });
}

void AppSettings::setInstantScreenshotSaving(bool value) {
    assign(&Values::instantScreenshotSaving, value, &AppSettings::instantScreenshotSavingChanged, [&] {
        m_defaults.setBool(QStringLiteral("instantScreenshotSaving"), value);
        applyInstantScreenshotPreference();
    });
}

void AppSettings::setRenamePhotos(bool value) {
    assign(&Values::renamePhotos, value, &AppSettings::renamePhotosChanged,
           [&] { m_defaults.setBool(QStringLiteral("renamePhotos"), value); });
}

void AppSettings::setPowerRenameDateFormat(PowerRenameDateFormat value) {
    assign(&Values::powerRenameDateFormat, value, &AppSettings::powerRenameDateFormatChanged,
           [&] { m_defaults.setString(QStringLiteral("powerRenameDateFormat"), rawValue(value)); });
}

void AppSettings::setPhotoNamingFormat(PhotoNamingFormat value) {
    assign(&Values::photoNamingFormat, value, &AppSettings::photoNamingFormatChanged,
           [&] { m_defaults.setString(QStringLiteral("photoNamingFormat"), rawValue(value)); });
}

void AppSettings::setEnableNotifications(bool value) {
    assign(&Values::enableNotifications, value, &AppSettings::enableNotificationsChanged,
           [&] { m_defaults.setBool(QStringLiteral("enableNotifications"), value); });
}

void AppSettings::setGlobalHotkeyEnabled(bool value) {
    assign(&Values::globalHotkeyEnabled, value, &AppSettings::globalHotkeyEnabledChanged,
           [&] { m_defaults.setBool(QStringLiteral("globalHotkeyEnabled"), value); });
}

void AppSettings::setAutoPopRackOnScreenshot(bool value) {
    assign(&Values::autoPopRackOnScreenshot, value, &AppSettings::autoPopRackOnScreenshotChanged,
           [&] { m_defaults.setBool(QStringLiteral("autoPopRackOnScreenshot"), value); });
}

void AppSettings::setShowDragDropSuggestion(bool value) {
    assign(&Values::showDragDropSuggestion, value, &AppSettings::showDragDropSuggestionChanged,
           [&] { m_defaults.setBool(QStringLiteral("showDragDropSuggestion"), value); });
}

void AppSettings::setHangCopiedTextOnRack(bool value) {
    assign(&Values::hangCopiedTextOnRack, value, &AppSettings::hangCopiedTextOnRackChanged,
           [&] { m_defaults.setBool(QStringLiteral("hangCopiedTextOnRack"), value); });
}

void AppSettings::setRackCopiedTextMaxLetters(qint64 value) {
    assign(&Values::rackCopiedTextMaxLetters, value, &AppSettings::rackCopiedTextMaxLettersChanged,
           [&] { m_defaults.setInt(QStringLiteral("rackCopiedTextMaxLetters"), value); });
}

void AppSettings::setShowMenuBarCountBadge(bool value) {
    assign(&Values::showMenuBarCountBadge, value, &AppSettings::showMenuBarCountBadgeChanged,
           [&] { m_defaults.setBool(QStringLiteral("showMenuBarCountBadge"), value); });
}

void AppSettings::setCustomWatchedFolders(const QStringList& value) {
    assign(&Values::customWatchedFolders, value, &AppSettings::customWatchedFoldersChanged,
           [&] { m_defaults.setStringList(QStringLiteral("customWatchedFolders"), value); });
}

void AppSettings::setScheduledCleanFrequency(const QString& value) {
    assign(&Values::scheduledCleanFrequency, value, &AppSettings::scheduledCleanFrequencyChanged,
           [&] { m_defaults.setString(QStringLiteral("scheduledCleanFrequency"), value); });
}

void AppSettings::setLastScheduledCleanTimestamp(double value) {
    assign(&Values::lastScheduledCleanTimestamp, value, &AppSettings::lastScheduledCleanTimestampChanged,
           [&] { m_defaults.setDouble(QStringLiteral("lastScheduledCleanTimestamp"), value); });
}

void AppSettings::setRackMaxHangers(qint64 value) {
    assign(&Values::rackMaxHangers, value, &AppSettings::rackMaxHangersChanged,
           [&] { m_defaults.setInt(QStringLiteral("rackMaxHangers"), value); });
}

void AppSettings::setRackRetentionMinutes(qint64 value) {
    assign(&Values::rackRetentionMinutes, value, &AppSettings::rackRetentionMinutesChanged,
           [&] { m_defaults.setInt(QStringLiteral("rackRetentionMinutes"), value); });
}

void AppSettings::setShowDebugHUD(bool value) {
    assign(&Values::showDebugHUD, value, &AppSettings::showDebugHUDChanged);
}

void AppSettings::setDebugSidebarFontSize(double value) {
    assign(&Values::debugSidebarFontSize, value, &AppSettings::debugSidebarFontSizeChanged);
}

void AppSettings::setDebugSidebarHeaderFontSize(double value) {
    assign(&Values::debugSidebarHeaderFontSize, value, &AppSettings::debugSidebarHeaderFontSizeChanged);
}

void AppSettings::setDebugSidebarIconSize(double value) {
    assign(&Values::debugSidebarIconSize, value, &AppSettings::debugSidebarIconSizeChanged);
}

void AppSettings::setDebugSidebarRowPaddingY(double value) {
    assign(&Values::debugSidebarRowPaddingY, value, &AppSettings::debugSidebarRowPaddingYChanged);
}

void AppSettings::setDebugSidebarRowPaddingX(double value) {
    assign(&Values::debugSidebarRowPaddingX, value, &AppSettings::debugSidebarRowPaddingXChanged);
}

void AppSettings::setDebugSidebarWidth(double value) {
    assign(&Values::debugSidebarWidth, value, &AppSettings::debugSidebarWidthChanged);
}

void AppSettings::setDebugFileListFontSize(double value) {
    assign(&Values::debugFileListFontSize, value, &AppSettings::debugFileListFontSizeChanged);
}

void AppSettings::setDebugFileIconSize(double value) {
    assign(&Values::debugFileIconSize, value, &AppSettings::debugFileIconSizeChanged);
}

void AppSettings::setDebugColumnHeaderFontSize(double value) {
    assign(&Values::debugColumnHeaderFontSize, value, &AppSettings::debugColumnHeaderFontSizeChanged);
}

void AppSettings::setDebugBottomBarFontSize(double value) {
    assign(&Values::debugBottomBarFontSize, value, &AppSettings::debugBottomBarFontSizeChanged);
}

void AppSettings::setDebugToolbarIconSize(double value) {
    assign(&Values::debugToolbarIconSize, value, &AppSettings::debugToolbarIconSizeChanged);
}

void AppSettings::setDebugToolbarButtonRadius(double value) {
    assign(&Values::debugToolbarButtonRadius, value, &AppSettings::debugToolbarButtonRadiusChanged);
}

void AppSettings::setDebugToolbarHeight(double value) {
    assign(&Values::debugToolbarHeight, value, &AppSettings::debugToolbarHeightChanged);
}

void AppSettings::setDebugToolbarTopPadding(double value) {
    assign(&Values::debugToolbarTopPadding, value, &AppSettings::debugToolbarTopPaddingChanged);
}

void AppSettings::setDebugToolbarBottomPadding(double value) {
    assign(&Values::debugToolbarBottomPadding, value, &AppSettings::debugToolbarBottomPaddingChanged);
}

void AppSettings::setDebugCircleSpacing(double value) {
    assign(&Values::debugCircleSpacing, value, &AppSettings::debugCircleSpacingChanged);
}

void AppSettings::setDebugPillSpacing(double value) {
    assign(&Values::debugPillSpacing, value, &AppSettings::debugPillSpacingChanged);
}

void AppSettings::setDebugFilePaddingLeft(double value) {
    assign(&Values::debugFilePaddingLeft, value, &AppSettings::debugFilePaddingLeftChanged);
}

void AppSettings::setDebugFolderTitleSize(double value) {
    assign(&Values::debugFolderTitleSize, value, &AppSettings::debugFolderTitleSizeChanged);
}

void AppSettings::setDebugRowHeightPadding(double value) {
    assign(&Values::debugRowHeightPadding, value, &AppSettings::debugRowHeightPaddingChanged);
}

void AppSettings::setDebugRowCornerRadius(double value) {
    assign(&Values::debugRowCornerRadius, value, &AppSettings::debugRowCornerRadiusChanged);
}

void AppSettings::setDebugTranslucencyOpacity(double value) {
    assign(&Values::debugTranslucencyOpacity, value, &AppSettings::debugTranslucencyOpacityChanged);
}

void AppSettings::setDebugColChevronRightPad(double value) {
    assign(&Values::debugColChevronRightPad, value, &AppSettings::debugColChevronRightPadChanged);
}

void AppSettings::setDebugSidebarTopPadding(double value) {
    assign(&Values::debugSidebarTopPadding, value, &AppSettings::debugSidebarTopPaddingChanged);
}

void AppSettings::setDebugHeadingTopPad(double value) {
    assign(&Values::debugHeadingTopPad, value, &AppSettings::debugHeadingTopPadChanged);
}

void AppSettings::setDebugHeadingBottomPad(double value) {
    assign(&Values::debugHeadingBottomPad, value, &AppSettings::debugHeadingBottomPadChanged);
}

void AppSettings::setDebugNameColLeftPad(double value) {
    assign(&Values::debugNameColLeftPad, value, &AppSettings::debugNameColLeftPadChanged);
}

void AppSettings::setDebugOtherColPadding(double value) {
    assign(&Values::debugOtherColPadding, value, &AppSettings::debugOtherColPaddingChanged);
}

void AppSettings::setColWidthName(double value) {
    assign(&Values::colWidthName, value, &AppSettings::colWidthNameChanged);
}

void AppSettings::setColWidthSize(double value) {
    assign(&Values::colWidthSize, value, &AppSettings::colWidthSizeChanged);
}

void AppSettings::setColWidthKind(double value) {
    assign(&Values::colWidthKind, value, &AppSettings::colWidthKindChanged);
}

void AppSettings::setColWidthDate(double value) {
    assign(&Values::colWidthDate, value, &AppSettings::colWidthDateChanged);
}

void AppSettings::setColWidthDateCreated(double value) {
    assign(&Values::colWidthDateCreated, value, &AppSettings::colWidthDateCreatedChanged);
}

void AppSettings::setColWidthLastOpened(double value) {
    assign(&Values::colWidthLastOpened, value, &AppSettings::colWidthLastOpenedChanged);
}

void AppSettings::setColWidthTags(double value) {
    assign(&Values::colWidthTags, value, &AppSettings::colWidthTagsChanged);
}

void AppSettings::setColWidthDimensions(double value) {
    assign(&Values::colWidthDimensions, value, &AppSettings::colWidthDimensionsChanged);
}

void AppSettings::setColumnOrder(const QStringList& value) {
    assign(&Values::columnOrder, value, &AppSettings::columnOrderChanged);
}

void AppSettings::setLastExplorerFolderPath(const QString& value) {
    assign(&Values::lastExplorerFolderPath, value, &AppSettings::lastExplorerFolderPathChanged,
           [&] { m_defaults.setString(QStringLiteral("lastExplorerFolderPath"), value); });
}

void AppSettings::setFileListFontSize(double value) {
    assign(&Values::fileListFontSize, value, &AppSettings::fileListFontSizeChanged,
           [&] { m_defaults.setDouble(QStringLiteral("fileListFontSize"), value); });
}

void AppSettings::setCustomRules(const QList<kelvane::CustomTriageRule>& value) {
    assign(&Values::customRules, value, &AppSettings::customRulesChanged, [&] { saveCustomRules(); });
}

} // namespace kelvane
