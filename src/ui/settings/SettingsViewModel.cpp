/*
 * Keeps the short-lived state behind the settings panes and the calculations they need. Each
 * setter hands its member, the new value and a signal to publish(), and the three rule-form fields
 * share newRuleChanged. A clean-up runs through JobRunner, whose completion handler sets the
 * feedback line and starts the timer that clears it. The free functions hold no state and depend
 * on their arguments alone.
 */
#include "ui/settings/SettingsViewModel.h"

#include "core/common/JobRunner.h"
#include "core/common/Publish.h"
#include "core/settings/AppSettings.h"
#include "core/settings/CustomTriageRule.h"
#include "core/triage/TriageEngine.h"

#include <QUuid>

#include <algorithm>
#include <cmath>

namespace kelvane {

SettingsViewModel::SettingsViewModel(std::function<int(JobControl& control)> cleanUpDesktopScreenshots,
                                     QObject* parent)
    : QObject(parent), m_cleanUp(std::move(cleanUpDesktopScreenshots)) {
    m_cleanupReset.setSingleShot(true);
    m_cleanupReset.setInterval(kCleanupFeedbackMs);
    connect(&m_cleanupReset, &QTimer::timeout, this, [this] { setCleanupFeedback(std::nullopt); });
}

void SettingsViewModel::setSelectedPane(SettingsPane pane) {
    publish(this, m_selectedPane, pane, &SettingsViewModel::selectedPaneChanged);
}

void SettingsViewModel::setSearchQuery(const QString& query) {
    publish(this, m_searchQuery, query, &SettingsViewModel::searchQueryChanged);
}

void SettingsViewModel::setNewRuleName(const QString& name) {
    publish(this, m_newRuleName, name, &SettingsViewModel::newRuleChanged);
}

void SettingsViewModel::setNewRuleExtension(const QString& extension) {
    publish(this, m_newRuleExtension, extension, &SettingsViewModel::newRuleChanged);
}

void SettingsViewModel::setNewRulePath(const QString& path) {
    publish(this, m_newRulePath, path, &SettingsViewModel::newRuleChanged);
}

void SettingsViewModel::addRule(AppSettings& settings) {
    if (!canAddRule())
        return;
    // The rule has to be built before the fields are cleared. Clearing goes through the setters,
    // so the form's observers are told as for typed input.
    settings.addCustomRule(
        CustomTriageRule::make(QUuid::createUuid(), m_newRuleName, m_newRuleExtension, m_newRulePath, true));
    setNewRuleName(QString());
    setNewRulePath(QString());
}

void SettingsViewModel::cleanUpScreenshots() {
    // The job works on a copy of the callback and so does not read this object while it runs. An
    // empty callback counts as nothing moved.
    const auto cleanUp = m_cleanUp;
    JobRunner::shared().start(
        TriageEngine::kCleanupJob, this, [cleanUp](JobControl& control) { return cleanUp ? cleanUp(control) : 0; },
        [this](int moved) {
            setCleanupFeedback(cleanupMessage(moved));
            m_cleanupReset.start(); // restarts a pending reset
        });
}

// Zero and negative counts both read as already clean. A count of 3 fills %1 with 3 and %2 with s,
// giving "Moved 3 screenshots to Pictures/Screenshots/"; for 1 the suffix is empty.
QString SettingsViewModel::cleanupMessage(int moved) {
    if (moved < 1)
        return QStringLiteral("Desktop already clean (0 screenshots found)");
    return QStringLiteral("Moved %1 screenshot%2 to Pictures/Screenshots/")
        .arg(moved)
        .arg(moved == 1 ? QString() : QStringLiteral("s"));
}

void SettingsViewModel::setCleanupFeedback(const std::optional<QString>& text) {
    publish(this, m_cleanupFeedback, text, &SettingsViewModel::cleanupFeedbackChanged);
}

QStringList SettingsViewModel::commonExtensions() {
    return {"csv", "xlsx", "epub", "mobi", "dmg", "pkg", "zip", "tar.gz", "json", "iso", "torrent", "mp3", "wav"};
}

namespace settings_sliders {

// Must stay ascending and non-empty: retentionIndex() stops at the first entry that is large
// enough, and both lookups use size() - 1 as their last index.
QList<qint64> retentionPresets() {
    return {1, 2, 5, 10, 15, 30, 60, 120, 240, 480, 720, 1440, 2880, 4320, 5760, 7200, 8640, 10080, 11520};
}

// Rounds up to a preset: 3 minutes gives index 2 (5 minutes), 0 gives index 0 (1 minute), and
// 20000 passes the loop and gives 18 (11520 minutes). A stored value between presets therefore
// changes once it goes through the slider.
int retentionIndex(qint64 minutes) {
    const QList<qint64> presets = retentionPresets();
    for (int i = 0; i < presets.size(); ++i) {
        if (presets[i] >= minutes)
            return i;
    }
    return int(presets.size()) - 1;
}

// Index 6.4 rounds to 6 and gives 60 minutes; -1 is held at 0 and 25 at 18, so the list is not
// read out of range.
qint64 retentionMinutes(double index) {
    const QList<qint64> presets = retentionPresets();
    const int i = std::clamp(int(std::round(index)), 0, int(presets.size()) - 1);
    return presets[i];
}

qint64 copiedTextLimit(double value) {
    return std::clamp<qint64>(qint64(std::round(value)), 10, 2000);
}

} // namespace settings_sliders

// The comparison is on the exact text, so "/a" and "/a/" count as two folders. An empty path,
// which a cancelled folder picker returns, changes nothing.
QStringList withWatchedFolder(const QStringList& folders, const QString& path) {
    if (path.isEmpty() || folders.contains(path, Qt::CaseSensitive))
        return folders;
    return folders + QStringList{path};
}

QStringList withoutWatchedFolder(const QStringList& folders, const QString& path) {
    QStringList kept = folders;
    kept.removeAll(path);
    return kept;
}

// The order of the tests decides: an available update hides a running check, and isDownloading
// counts only while an update is available. With version 2.1 the button reads "Install v2.1";
// during the download it is disabled but still marked as installing.
UpdateButtonState updateButtonState(bool updateAvailable, bool isChecking, bool isDownloading,
                                    const std::optional<QString>& latestVersion) {
    if (updateAvailable) {
        if (isDownloading)
            return {QStringLiteral("Installing Update..."), false, true};
        return {QStringLiteral("Install v") + latestVersion.value_or(QString()), true, true};
    }
    if (isChecking)
        return {QStringLiteral("Checking..."), false, false};
    return {QStringLiteral("Check for Updates"), true, false};
}

} // namespace kelvane
