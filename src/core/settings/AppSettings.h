#pragma once

#include "core/settings/AppLanguage.h"
#include "core/settings/CustomTriageRule.h"
#include "core/settings/NamingFormats.h"

#include <QList>
#include <QMutex>
#include <QObject>
#include <QStringList>

#include <functional>

namespace kelvane {

class ScreenshotLocations;
class StandardFolders;
class UserDefaults;

// The one settings object. Persisted settings are read once at creation (defaults and clamps
// apply only there) and written back on every assignment, also of an unchanged value; change
// signals fire only when the value changes. Written on the main thread; any thread may read:
// every getter returns a copy taken under the lock.
class AppSettings : public QObject {
    Q_OBJECT
    Q_PROPERTY(AppLanguage appLanguage READ appLanguage WRITE setAppLanguage NOTIFY appLanguageChanged)
    Q_PROPERTY(bool autoTrashDMGs READ autoTrashDMGs WRITE setAutoTrashDMGs NOTIFY autoTrashDMGsChanged)
    Q_PROPERTY(
        bool autoExtractZips READ autoExtractZips WRITE setAutoExtractZips NOTIFY autoExtractZipsChanged)
    Q_PROPERTY(
        bool autoSortInvoices READ autoSortInvoices WRITE setAutoSortInvoices NOTIFY autoSortInvoicesChanged)
    Q_PROPERTY(bool autoSortGeneralPDFs READ autoSortGeneralPDFs WRITE setAutoSortGeneralPDFs NOTIFY
                   autoSortGeneralPDFsChanged)
    Q_PROPERTY(bool autoCleanDesktopScreenshots READ autoCleanDesktopScreenshots WRITE
                   setAutoCleanDesktopScreenshots NOTIFY autoCleanDesktopScreenshotsChanged)
    Q_PROPERTY(bool autoCleanDuplicates READ autoCleanDuplicates WRITE setAutoCleanDuplicates NOTIFY
                   autoCleanDuplicatesChanged)
    Q_PROPERTY(
        bool autoUnmountDMGs READ autoUnmountDMGs WRITE setAutoUnmountDMGs NOTIFY autoUnmountDMGsChanged)
    Q_PROPERTY(bool autoSortMedia READ autoSortMedia WRITE setAutoSortMedia NOTIFY autoSortMediaChanged)
    Q_PROPERTY(bool autoCopyLastImageToClipboard READ autoCopyLastImageToClipboard WRITE
                   setAutoCopyLastImageToClipboard NOTIFY autoCopyLastImageToClipboardChanged)
    Q_PROPERTY(bool showToolbarLabels READ showToolbarLabels WRITE setShowToolbarLabels NOTIFY
                   showToolbarLabelsChanged)
    Q_PROPERTY(bool disableTranslucency READ disableTranslucency WRITE setDisableTranslucency NOTIFY
                   disableTranslucencyChanged)
    Q_PROPERTY(bool instantScreenshotSaving READ instantScreenshotSaving WRITE setInstantScreenshotSaving
                   NOTIFY instantScreenshotSavingChanged)
    Q_PROPERTY(bool renamePhotos READ renamePhotos WRITE setRenamePhotos NOTIFY renamePhotosChanged)
    Q_PROPERTY(PowerRenameDateFormat powerRenameDateFormat READ powerRenameDateFormat WRITE
                   setPowerRenameDateFormat NOTIFY powerRenameDateFormatChanged)
    Q_PROPERTY(PhotoNamingFormat photoNamingFormat READ photoNamingFormat WRITE setPhotoNamingFormat NOTIFY
                   photoNamingFormatChanged)
    Q_PROPERTY(bool enableNotifications READ enableNotifications WRITE setEnableNotifications NOTIFY
                   enableNotificationsChanged)
    Q_PROPERTY(bool globalHotkeyEnabled READ globalHotkeyEnabled WRITE setGlobalHotkeyEnabled NOTIFY
                   globalHotkeyEnabledChanged)
    Q_PROPERTY(bool autoPopRackOnScreenshot READ autoPopRackOnScreenshot WRITE setAutoPopRackOnScreenshot
                   NOTIFY autoPopRackOnScreenshotChanged)
    Q_PROPERTY(bool showDragDropSuggestion READ showDragDropSuggestion WRITE setShowDragDropSuggestion NOTIFY
                   showDragDropSuggestionChanged)
    Q_PROPERTY(bool hangCopiedTextOnRack READ hangCopiedTextOnRack WRITE setHangCopiedTextOnRack NOTIFY
                   hangCopiedTextOnRackChanged)
    Q_PROPERTY(qint64 rackCopiedTextMaxLetters READ rackCopiedTextMaxLetters WRITE setRackCopiedTextMaxLetters
                   NOTIFY rackCopiedTextMaxLettersChanged)
    Q_PROPERTY(bool showMenuBarCountBadge READ showMenuBarCountBadge WRITE setShowMenuBarCountBadge NOTIFY
                   showMenuBarCountBadgeChanged)
    Q_PROPERTY(QStringList customWatchedFolders READ customWatchedFolders WRITE setCustomWatchedFolders NOTIFY
                   customWatchedFoldersChanged)
    Q_PROPERTY(QString scheduledCleanFrequency READ scheduledCleanFrequency WRITE setScheduledCleanFrequency
                   NOTIFY scheduledCleanFrequencyChanged)
    Q_PROPERTY(double lastScheduledCleanTimestamp READ lastScheduledCleanTimestamp WRITE
                   setLastScheduledCleanTimestamp NOTIFY lastScheduledCleanTimestampChanged)
    Q_PROPERTY(qint64 rackMaxHangers READ rackMaxHangers WRITE setRackMaxHangers NOTIFY rackMaxHangersChanged)
    Q_PROPERTY(qint64 rackRetentionMinutes READ rackRetentionMinutes WRITE setRackRetentionMinutes NOTIFY
                   rackRetentionMinutesChanged)
    Q_PROPERTY(bool showDebugHUD READ showDebugHUD WRITE setShowDebugHUD NOTIFY showDebugHUDChanged)
    Q_PROPERTY(double debugSidebarFontSize READ debugSidebarFontSize WRITE setDebugSidebarFontSize NOTIFY
                   debugSidebarFontSizeChanged)
    Q_PROPERTY(double debugSidebarHeaderFontSize READ debugSidebarHeaderFontSize WRITE
                   setDebugSidebarHeaderFontSize NOTIFY debugSidebarHeaderFontSizeChanged)
    Q_PROPERTY(double debugSidebarIconSize READ debugSidebarIconSize WRITE setDebugSidebarIconSize NOTIFY
                   debugSidebarIconSizeChanged)
    Q_PROPERTY(double debugSidebarRowPaddingY READ debugSidebarRowPaddingY WRITE setDebugSidebarRowPaddingY
                   NOTIFY debugSidebarRowPaddingYChanged)
    Q_PROPERTY(double debugSidebarRowPaddingX READ debugSidebarRowPaddingX WRITE setDebugSidebarRowPaddingX
                   NOTIFY debugSidebarRowPaddingXChanged)
    Q_PROPERTY(double debugSidebarWidth READ debugSidebarWidth WRITE setDebugSidebarWidth NOTIFY
                   debugSidebarWidthChanged)
    Q_PROPERTY(double debugFileListFontSize READ debugFileListFontSize WRITE setDebugFileListFontSize NOTIFY
                   debugFileListFontSizeChanged)
    Q_PROPERTY(double debugFileIconSize READ debugFileIconSize WRITE setDebugFileIconSize NOTIFY
                   debugFileIconSizeChanged)
    Q_PROPERTY(double debugColumnHeaderFontSize READ debugColumnHeaderFontSize WRITE
                   setDebugColumnHeaderFontSize NOTIFY debugColumnHeaderFontSizeChanged)
    Q_PROPERTY(double debugBottomBarFontSize READ debugBottomBarFontSize WRITE setDebugBottomBarFontSize
                   NOTIFY debugBottomBarFontSizeChanged)
    Q_PROPERTY(double debugToolbarIconSize READ debugToolbarIconSize WRITE setDebugToolbarIconSize NOTIFY
                   debugToolbarIconSizeChanged)
    Q_PROPERTY(double debugToolbarButtonRadius READ debugToolbarButtonRadius WRITE setDebugToolbarButtonRadius
                   NOTIFY debugToolbarButtonRadiusChanged)
    Q_PROPERTY(double debugToolbarHeight READ debugToolbarHeight WRITE setDebugToolbarHeight NOTIFY
                   debugToolbarHeightChanged)
    Q_PROPERTY(double debugToolbarTopPadding READ debugToolbarTopPadding WRITE setDebugToolbarTopPadding
                   NOTIFY debugToolbarTopPaddingChanged)
    Q_PROPERTY(double debugToolbarBottomPadding READ debugToolbarBottomPadding WRITE
                   setDebugToolbarBottomPadding NOTIFY debugToolbarBottomPaddingChanged)
    Q_PROPERTY(double debugCircleSpacing READ debugCircleSpacing WRITE setDebugCircleSpacing NOTIFY
                   debugCircleSpacingChanged)
    Q_PROPERTY(double debugPillSpacing READ debugPillSpacing WRITE setDebugPillSpacing NOTIFY
                   debugPillSpacingChanged)
    Q_PROPERTY(double debugFilePaddingLeft READ debugFilePaddingLeft WRITE setDebugFilePaddingLeft NOTIFY
                   debugFilePaddingLeftChanged)
    Q_PROPERTY(double debugFolderTitleSize READ debugFolderTitleSize WRITE setDebugFolderTitleSize NOTIFY
                   debugFolderTitleSizeChanged)
    Q_PROPERTY(double debugRowHeightPadding READ debugRowHeightPadding WRITE setDebugRowHeightPadding NOTIFY
                   debugRowHeightPaddingChanged)
    Q_PROPERTY(double debugRowCornerRadius READ debugRowCornerRadius WRITE setDebugRowCornerRadius NOTIFY
                   debugRowCornerRadiusChanged)
    Q_PROPERTY(double debugTranslucencyOpacity READ debugTranslucencyOpacity WRITE setDebugTranslucencyOpacity
                   NOTIFY debugTranslucencyOpacityChanged)
    Q_PROPERTY(double debugColChevronRightPad READ debugColChevronRightPad WRITE setDebugColChevronRightPad
                   NOTIFY debugColChevronRightPadChanged)
    Q_PROPERTY(double debugSidebarTopPadding READ debugSidebarTopPadding WRITE setDebugSidebarTopPadding
                   NOTIFY debugSidebarTopPaddingChanged)
    Q_PROPERTY(double debugHeadingTopPad READ debugHeadingTopPad WRITE setDebugHeadingTopPad NOTIFY
                   debugHeadingTopPadChanged)
    Q_PROPERTY(double debugHeadingBottomPad READ debugHeadingBottomPad WRITE setDebugHeadingBottomPad NOTIFY
                   debugHeadingBottomPadChanged)
    Q_PROPERTY(double debugNameColLeftPad READ debugNameColLeftPad WRITE setDebugNameColLeftPad NOTIFY
                   debugNameColLeftPadChanged)
    Q_PROPERTY(double debugOtherColPadding READ debugOtherColPadding WRITE setDebugOtherColPadding NOTIFY
                   debugOtherColPaddingChanged)
    Q_PROPERTY(double colWidthName READ colWidthName WRITE setColWidthName NOTIFY colWidthNameChanged)
    Q_PROPERTY(double colWidthSize READ colWidthSize WRITE setColWidthSize NOTIFY colWidthSizeChanged)
    Q_PROPERTY(double colWidthKind READ colWidthKind WRITE setColWidthKind NOTIFY colWidthKindChanged)
    Q_PROPERTY(double colWidthDate READ colWidthDate WRITE setColWidthDate NOTIFY colWidthDateChanged)
    Q_PROPERTY(double colWidthDateCreated READ colWidthDateCreated WRITE setColWidthDateCreated NOTIFY
                   colWidthDateCreatedChanged)
    Q_PROPERTY(double colWidthLastOpened READ colWidthLastOpened WRITE setColWidthLastOpened NOTIFY
                   colWidthLastOpenedChanged)
    Q_PROPERTY(double colWidthTags READ colWidthTags WRITE setColWidthTags NOTIFY colWidthTagsChanged)
    Q_PROPERTY(double colWidthDimensions READ colWidthDimensions WRITE setColWidthDimensions NOTIFY
                   colWidthDimensionsChanged)
    Q_PROPERTY(QStringList columnOrder READ columnOrder WRITE setColumnOrder NOTIFY columnOrderChanged)
    Q_PROPERTY(QString lastExplorerFolderPath READ lastExplorerFolderPath WRITE setLastExplorerFolderPath
                   NOTIFY lastExplorerFolderPathChanged)
    Q_PROPERTY(double fileListFontSize READ fileListFontSize WRITE setFileListFontSize NOTIFY
                   fileListFontSizeChanged)
    Q_PROPERTY(QList<kelvane::CustomTriageRule> customRules READ customRules WRITE setCustomRules NOTIFY
                   customRulesChanged)

public:
    // The longest retention after which rack items are removed; anything above never expires.
    static constexpr qint64 rackLongestRetentionMinutes = 10080;
    // The retention that means "never expires" (and its default).
    static constexpr qint64 rackNeverExpiresMinutes = 11520;

    AppSettings(UserDefaults& defaults, const StandardFolders& folders, ScreenshotLocations& screenshots,
                QObject* parent = nullptr);

    // The process-wide instance over the real user defaults.
    static AppSettings& shared();

    AppLanguage appLanguage() const { return read(&Values::appLanguage); }
    void setAppLanguage(AppLanguage value);
    bool autoTrashDMGs() const { return read(&Values::autoTrashDMGs); }
    void setAutoTrashDMGs(bool value);
    bool autoExtractZips() const { return read(&Values::autoExtractZips); }
    void setAutoExtractZips(bool value);
    bool autoSortInvoices() const { return read(&Values::autoSortInvoices); }
    void setAutoSortInvoices(bool value);
    bool autoSortGeneralPDFs() const { return read(&Values::autoSortGeneralPDFs); }
    void setAutoSortGeneralPDFs(bool value);
    bool autoCleanDesktopScreenshots() const { return read(&Values::autoCleanDesktopScreenshots); }
    void setAutoCleanDesktopScreenshots(bool value);
    bool autoCleanDuplicates() const { return read(&Values::autoCleanDuplicates); }
    void setAutoCleanDuplicates(bool value);
    bool autoUnmountDMGs() const { return read(&Values::autoUnmountDMGs); }
    void setAutoUnmountDMGs(bool value);
    bool autoSortMedia() const { return read(&Values::autoSortMedia); }
    void setAutoSortMedia(bool value);
    bool autoCopyLastImageToClipboard() const { return read(&Values::autoCopyLastImageToClipboard); }
    void setAutoCopyLastImageToClipboard(bool value);
    bool showToolbarLabels() const { return read(&Values::showToolbarLabels); }
    void setShowToolbarLabels(bool value);
    bool disableTranslucency() const { return read(&Values::disableTranslucency); }
    void setDisableTranslucency(bool value);
    bool instantScreenshotSaving() const { return read(&Values::instantScreenshotSaving); }
    void setInstantScreenshotSaving(bool value);
    bool renamePhotos() const { return read(&Values::renamePhotos); }
    void setRenamePhotos(bool value);
    PowerRenameDateFormat powerRenameDateFormat() const { return read(&Values::powerRenameDateFormat); }
    void setPowerRenameDateFormat(PowerRenameDateFormat value);
    PhotoNamingFormat photoNamingFormat() const { return read(&Values::photoNamingFormat); }
    void setPhotoNamingFormat(PhotoNamingFormat value);
    bool enableNotifications() const { return read(&Values::enableNotifications); }
    void setEnableNotifications(bool value);
    bool globalHotkeyEnabled() const { return read(&Values::globalHotkeyEnabled); }
    void setGlobalHotkeyEnabled(bool value);
    bool autoPopRackOnScreenshot() const { return read(&Values::autoPopRackOnScreenshot); }
    void setAutoPopRackOnScreenshot(bool value);
    bool showDragDropSuggestion() const { return read(&Values::showDragDropSuggestion); }
    void setShowDragDropSuggestion(bool value);
    bool hangCopiedTextOnRack() const { return read(&Values::hangCopiedTextOnRack); }
    void setHangCopiedTextOnRack(bool value);
    qint64 rackCopiedTextMaxLetters() const { return read(&Values::rackCopiedTextMaxLetters); }
    void setRackCopiedTextMaxLetters(qint64 value);
    bool showMenuBarCountBadge() const { return read(&Values::showMenuBarCountBadge); }
    void setShowMenuBarCountBadge(bool value);
    QStringList customWatchedFolders() const { return read(&Values::customWatchedFolders); }
    void setCustomWatchedFolders(const QStringList& value);
    QString scheduledCleanFrequency() const { return read(&Values::scheduledCleanFrequency); }
    void setScheduledCleanFrequency(const QString& value);
    double lastScheduledCleanTimestamp() const { return read(&Values::lastScheduledCleanTimestamp); }
    void setLastScheduledCleanTimestamp(double value);
    qint64 rackMaxHangers() const { return read(&Values::rackMaxHangers); }
    void setRackMaxHangers(qint64 value);
    qint64 rackRetentionMinutes() const { return read(&Values::rackRetentionMinutes); }
    void setRackRetentionMinutes(qint64 value);
    bool showDebugHUD() const { return read(&Values::showDebugHUD); }
    void setShowDebugHUD(bool value);
    double debugSidebarFontSize() const { return read(&Values::debugSidebarFontSize); }
    void setDebugSidebarFontSize(double value);
    double debugSidebarHeaderFontSize() const { return read(&Values::debugSidebarHeaderFontSize); }
    void setDebugSidebarHeaderFontSize(double value);
    double debugSidebarIconSize() const { return read(&Values::debugSidebarIconSize); }
    void setDebugSidebarIconSize(double value);
    double debugSidebarRowPaddingY() const { return read(&Values::debugSidebarRowPaddingY); }
    void setDebugSidebarRowPaddingY(double value);
    double debugSidebarRowPaddingX() const { return read(&Values::debugSidebarRowPaddingX); }
    void setDebugSidebarRowPaddingX(double value);
    double debugSidebarWidth() const { return read(&Values::debugSidebarWidth); }
    void setDebugSidebarWidth(double value);
    double debugFileListFontSize() const { return read(&Values::debugFileListFontSize); }
    void setDebugFileListFontSize(double value);
    double debugFileIconSize() const { return read(&Values::debugFileIconSize); }
    void setDebugFileIconSize(double value);
    double debugColumnHeaderFontSize() const { return read(&Values::debugColumnHeaderFontSize); }
    void setDebugColumnHeaderFontSize(double value);
    double debugBottomBarFontSize() const { return read(&Values::debugBottomBarFontSize); }
    void setDebugBottomBarFontSize(double value);
    double debugToolbarIconSize() const { return read(&Values::debugToolbarIconSize); }
    void setDebugToolbarIconSize(double value);
    double debugToolbarButtonRadius() const { return read(&Values::debugToolbarButtonRadius); }
    void setDebugToolbarButtonRadius(double value);
    double debugToolbarHeight() const { return read(&Values::debugToolbarHeight); }
    void setDebugToolbarHeight(double value);
    double debugToolbarTopPadding() const { return read(&Values::debugToolbarTopPadding); }
    void setDebugToolbarTopPadding(double value);
    double debugToolbarBottomPadding() const { return read(&Values::debugToolbarBottomPadding); }
    void setDebugToolbarBottomPadding(double value);
    double debugCircleSpacing() const { return read(&Values::debugCircleSpacing); }
    void setDebugCircleSpacing(double value);
    double debugPillSpacing() const { return read(&Values::debugPillSpacing); }
    void setDebugPillSpacing(double value);
    double debugFilePaddingLeft() const { return read(&Values::debugFilePaddingLeft); }
    void setDebugFilePaddingLeft(double value);
    double debugFolderTitleSize() const { return read(&Values::debugFolderTitleSize); }
    void setDebugFolderTitleSize(double value);
    double debugRowHeightPadding() const { return read(&Values::debugRowHeightPadding); }
    void setDebugRowHeightPadding(double value);
    double debugRowCornerRadius() const { return read(&Values::debugRowCornerRadius); }
    void setDebugRowCornerRadius(double value);
    double debugTranslucencyOpacity() const { return read(&Values::debugTranslucencyOpacity); }
    void setDebugTranslucencyOpacity(double value);
    double debugColChevronRightPad() const { return read(&Values::debugColChevronRightPad); }
    void setDebugColChevronRightPad(double value);
    double debugSidebarTopPadding() const { return read(&Values::debugSidebarTopPadding); }
    void setDebugSidebarTopPadding(double value);
    double debugHeadingTopPad() const { return read(&Values::debugHeadingTopPad); }
    void setDebugHeadingTopPad(double value);
    double debugHeadingBottomPad() const { return read(&Values::debugHeadingBottomPad); }
    void setDebugHeadingBottomPad(double value);
    double debugNameColLeftPad() const { return read(&Values::debugNameColLeftPad); }
    void setDebugNameColLeftPad(double value);
    double debugOtherColPadding() const { return read(&Values::debugOtherColPadding); }
    void setDebugOtherColPadding(double value);
    double colWidthName() const { return read(&Values::colWidthName); }
    void setColWidthName(double value);
    double colWidthSize() const { return read(&Values::colWidthSize); }
    void setColWidthSize(double value);
    double colWidthKind() const { return read(&Values::colWidthKind); }
    void setColWidthKind(double value);
    double colWidthDate() const { return read(&Values::colWidthDate); }
    void setColWidthDate(double value);
    double colWidthDateCreated() const { return read(&Values::colWidthDateCreated); }
    void setColWidthDateCreated(double value);
    double colWidthLastOpened() const { return read(&Values::colWidthLastOpened); }
    void setColWidthLastOpened(double value);
    double colWidthTags() const { return read(&Values::colWidthTags); }
    void setColWidthTags(double value);
    double colWidthDimensions() const { return read(&Values::colWidthDimensions); }
    void setColWidthDimensions(double value);
    QStringList columnOrder() const { return read(&Values::columnOrder); }
    void setColumnOrder(const QStringList& value);
    QString lastExplorerFolderPath() const { return read(&Values::lastExplorerFolderPath); }
    void setLastExplorerFolderPath(const QString& value);
    double fileListFontSize() const { return read(&Values::fileListFontSize); }
    void setFileListFontSize(double value);
    QList<kelvane::CustomTriageRule> customRules() const { return read(&Values::customRules); }
    void setCustomRules(const QList<kelvane::CustomTriageRule>& value);

    // Sets the screenshot tool's floating-thumbnail preference from instantScreenshotSaving.
    void applyInstantScreenshotPreference();

    // Appends a rule and saves the list. A rule whose extension is empty is refused.
    bool addCustomRule(const CustomTriageRule& rule);
    // Removes every rule with this id, saves the list and re-applies the screenshot preference.
    void removeCustomRule(const QUuid& id);

signals:
    void appLanguageChanged(AppLanguage value);
    void autoTrashDMGsChanged(bool value);
    void autoExtractZipsChanged(bool value);
    void autoSortInvoicesChanged(bool value);
    void autoSortGeneralPDFsChanged(bool value);
    void autoCleanDesktopScreenshotsChanged(bool value);
    void autoCleanDuplicatesChanged(bool value);
    void autoUnmountDMGsChanged(bool value);
    void autoSortMediaChanged(bool value);
    void autoCopyLastImageToClipboardChanged(bool value);
    void showToolbarLabelsChanged(bool value);
    void disableTranslucencyChanged(bool value);
    void instantScreenshotSavingChanged(bool value);
    void renamePhotosChanged(bool value);
    void powerRenameDateFormatChanged(PowerRenameDateFormat value);
    void photoNamingFormatChanged(PhotoNamingFormat value);
    void enableNotificationsChanged(bool value);
    void globalHotkeyEnabledChanged(bool value);
    void autoPopRackOnScreenshotChanged(bool value);
    void showDragDropSuggestionChanged(bool value);
    void hangCopiedTextOnRackChanged(bool value);
    void rackCopiedTextMaxLettersChanged(qint64 value);
    void showMenuBarCountBadgeChanged(bool value);
    void customWatchedFoldersChanged(const QStringList& value);
    void scheduledCleanFrequencyChanged(const QString& value);
    void lastScheduledCleanTimestampChanged(double value);
    void rackMaxHangersChanged(qint64 value);
    void rackRetentionMinutesChanged(qint64 value);
    void showDebugHUDChanged(bool value);
    void debugSidebarFontSizeChanged(double value);
    void debugSidebarHeaderFontSizeChanged(double value);
    void debugSidebarIconSizeChanged(double value);
    void debugSidebarRowPaddingYChanged(double value);
    void debugSidebarRowPaddingXChanged(double value);
    void debugSidebarWidthChanged(double value);
    void debugFileListFontSizeChanged(double value);
    void debugFileIconSizeChanged(double value);
    void debugColumnHeaderFontSizeChanged(double value);
    void debugBottomBarFontSizeChanged(double value);
    void debugToolbarIconSizeChanged(double value);
    void debugToolbarButtonRadiusChanged(double value);
    void debugToolbarHeightChanged(double value);
    void debugToolbarTopPaddingChanged(double value);
    void debugToolbarBottomPaddingChanged(double value);
    void debugCircleSpacingChanged(double value);
    void debugPillSpacingChanged(double value);
    void debugFilePaddingLeftChanged(double value);
    void debugFolderTitleSizeChanged(double value);
    void debugRowHeightPaddingChanged(double value);
    void debugRowCornerRadiusChanged(double value);
    void debugTranslucencyOpacityChanged(double value);
    void debugColChevronRightPadChanged(double value);
    void debugSidebarTopPaddingChanged(double value);
    void debugHeadingTopPadChanged(double value);
    void debugHeadingBottomPadChanged(double value);
    void debugNameColLeftPadChanged(double value);
    void debugOtherColPaddingChanged(double value);
    void colWidthNameChanged(double value);
    void colWidthSizeChanged(double value);
    void colWidthKindChanged(double value);
    void colWidthDateChanged(double value);
    void colWidthDateCreatedChanged(double value);
    void colWidthLastOpenedChanged(double value);
    void colWidthTagsChanged(double value);
    void colWidthDimensionsChanged(double value);
    void columnOrderChanged(const QStringList& value);
    void lastExplorerFolderPathChanged(const QString& value);
    void fileListFontSizeChanged(double value);
    void customRulesChanged(const QList<kelvane::CustomTriageRule>& value);

private:
    struct Values {
        AppLanguage appLanguage = AppLanguage::system;
        bool autoTrashDMGs = false;
        bool autoExtractZips = false;
        bool autoSortInvoices = false;
        bool autoSortGeneralPDFs = false;
        bool autoCleanDesktopScreenshots = false;
        bool autoCleanDuplicates = false;
        bool autoUnmountDMGs = false;
        bool autoSortMedia = false;
        bool autoCopyLastImageToClipboard = false;
        bool showToolbarLabels = false;
        bool disableTranslucency = false;
        bool instantScreenshotSaving = true;
        bool renamePhotos = false;
        PowerRenameDateFormat powerRenameDateFormat = PowerRenameDateFormat::isoDate;
        PhotoNamingFormat photoNamingFormat = PhotoNamingFormat::prefixDate;
        bool enableNotifications = true;
        bool globalHotkeyEnabled = true;
        bool autoPopRackOnScreenshot = true;
        bool showDragDropSuggestion = true;
        bool hangCopiedTextOnRack = false;
        qint64 rackCopiedTextMaxLetters = 200;
        bool showMenuBarCountBadge = true;
        QStringList customWatchedFolders;
        QString scheduledCleanFrequency = QStringLiteral("off");
        double lastScheduledCleanTimestamp = 0;
        qint64 rackMaxHangers = 20;
        qint64 rackRetentionMinutes = 11520;
        bool showDebugHUD = false;
        double debugSidebarFontSize = 15;
        double debugSidebarHeaderFontSize = 11;
        double debugSidebarIconSize = 19;
        double debugSidebarRowPaddingY = 9;
        double debugSidebarRowPaddingX = 7;
        double debugSidebarWidth = 190;
        double debugFileListFontSize = 12;
        double debugFileIconSize = 15;
        double debugColumnHeaderFontSize = 11;
        double debugBottomBarFontSize = 11;
        double debugToolbarIconSize = 16;
        double debugToolbarButtonRadius = 30;
        double debugToolbarHeight = 37;
        double debugToolbarTopPadding = -19;
        double debugToolbarBottomPadding = 12;
        double debugCircleSpacing = 20;
        double debugPillSpacing = 9;
        double debugFilePaddingLeft = 0;
        double debugFolderTitleSize = 16;
        double debugRowHeightPadding = 9;
        double debugRowCornerRadius = 16;
        double debugTranslucencyOpacity = 0.7;
        double debugColChevronRightPad = 6;
        double debugSidebarTopPadding = 25;
        double debugHeadingTopPad = 3;
        double debugHeadingBottomPad = 0;
        double debugNameColLeftPad = 60;
        double debugOtherColPadding = 0;
        double colWidthName = 260;
        double colWidthSize = 75;
        double colWidthKind = 120;
        double colWidthDate = 175;
        double colWidthDateCreated = 175;
        double colWidthLastOpened = 175;
        double colWidthTags = 160;
        double colWidthDimensions = 110;
        QStringList columnOrder = {QStringLiteral("Name"), QStringLiteral("Size"), QStringLiteral("Kind"),
                                   QStringLiteral("Date Added")};
        QString lastExplorerFolderPath;
        double fileListFontSize = 13.5;
        QList<kelvane::CustomTriageRule> customRules;
    };

    template <typename T> T read(T Values::*field) const {
        QMutexLocker lock(&m_mutex);
        return m_values.*field;
    }

    template <typename T, typename Signal>
    void assign(T Values::*field, const T& value, Signal signal,
                const std::function<void()>& writeBack = {}) {
        bool changed = false;
        {
            QMutexLocker lock(&m_mutex);
            changed = !(m_values.*field == value);
            m_values.*field = value;
        }
        if (writeBack)
            writeBack();
        if (changed)
            emit(this->*signal)(value);
    }

    void load();
    void saveCustomRules();

    UserDefaults& m_defaults;
    ScreenshotLocations& m_screenshots;
    const QString m_documentsFolder;
    mutable QMutex m_mutex;
    Values m_values;
    // Stored rules that did not decode: kept aside before the first save replaces them.
    QByteArray m_undecodedRules;
};

} // namespace kelvane
