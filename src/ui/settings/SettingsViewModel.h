#pragma once

#include "ui/settings/SettingsPane.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <functional>
#include <optional>

namespace kelvane {

class AppSettings;
struct CustomTriageRule;
class JobControl;

// The settings window's own state: the selected pane, the search text, the custom-rule form and
// the clean-up confirmation line. Lives as long as the window; nothing of it is persisted.
class SettingsViewModel : public QObject {
    Q_OBJECT
    Q_PROPERTY(int selectedPane READ selectedPaneRaw NOTIFY selectedPaneChanged)
    Q_PROPERTY(QString searchQuery READ searchQuery WRITE setSearchQuery NOTIFY searchQueryChanged)
    Q_PROPERTY(QString newRuleName READ newRuleName WRITE setNewRuleName NOTIFY newRuleChanged)
    Q_PROPERTY(QString newRuleExtension READ newRuleExtension WRITE setNewRuleExtension NOTIFY newRuleChanged)
    Q_PROPERTY(QString newRulePath READ newRulePath WRITE setNewRulePath NOTIFY newRuleChanged)
    Q_PROPERTY(QString cleanupFeedback READ cleanupFeedbackText NOTIFY cleanupFeedbackChanged)

public:
    static constexpr int kCleanupFeedbackMs = 3500;

    // `cleanUpDesktopScreenshots` moves the Desktop's screenshots on a job's thread and returns how many.
    explicit SettingsViewModel(std::function<int(JobControl& control)> cleanUpDesktopScreenshots,
                               QObject* parent = nullptr);

    SettingsPane selectedPane() const { return m_selectedPane; }
    int selectedPaneRaw() const { return int(m_selectedPane); }
    void setSelectedPane(SettingsPane pane);
    QString searchQuery() const { return m_searchQuery; }
    void setSearchQuery(const QString& query);
    QList<SettingsPane> filteredPanes() const { return kelvane::filteredPanes(m_searchQuery); }

    QString newRuleName() const { return m_newRuleName; }
    void setNewRuleName(const QString& name);
    QString newRuleExtension() const { return m_newRuleExtension; }
    void setNewRuleExtension(const QString& extension);
    QString newRulePath() const { return m_newRulePath; }
    void setNewRulePath(const QString& path);
    // Both a name and a folder are given.
    bool canAddRule() const { return !m_newRuleName.isEmpty() && !m_newRulePath.isEmpty(); }
    // Appends the form's rule (enabled) and clears the name and the folder; the format stays.
    void addRule(AppSettings& settings);

    std::optional<QString> cleanupFeedback() const { return m_cleanupFeedback; }
    QString cleanupFeedbackText() const { return m_cleanupFeedback.value_or(QString()); }
    // Cleans the Desktop as a job and shows the count until 3.5 s after the last one ended.
    void cleanUpScreenshots();
    // "Desktop already clean (0 screenshots found)", "Moved 1 screenshot to Pictures/Screenshots/".
    static QString cleanupMessage(int moved);
    // The timer that clears the confirmation (tests drive it).
    QTimer& cleanupReset() { return m_cleanupReset; }

    // The extensions of the custom-rule form's format menu.
    static QStringList commonExtensions();

signals:
    void selectedPaneChanged();
    void searchQueryChanged();
    void newRuleChanged();
    void cleanupFeedbackChanged();

private:
    void setCleanupFeedback(const std::optional<QString>& text);

    std::function<int(JobControl& control)> m_cleanUp;
    SettingsPane m_selectedPane = SettingsPane::rules;
    QString m_searchQuery;
    QString m_newRuleName;
    QString m_newRuleExtension = QStringLiteral("csv");
    QString m_newRulePath;
    std::optional<QString> m_cleanupFeedback;
    QTimer m_cleanupReset;
};

// The General pane's adapters between settings and sliders.
namespace settings_sliders {
// The retention presets in minutes; the slider moves over their indexes.
QList<qint64> retentionPresets();
// The first preset at or above the stored minutes, else the last.
int retentionIndex(qint64 minutes);
// The preset at the (rounded) slider index.
qint64 retentionMinutes(double index);
// The copied-text limit from the slider: rounded, within 10..2000.
qint64 copiedTextLimit(double value);
} // namespace settings_sliders

// The watched-folder list after adding `path` (unchanged when an equal text is listed) or after
// removing every entry equal to it.
QStringList withWatchedFolder(const QStringList& folders, const QString& path);
QStringList withoutWatchedFolder(const QStringList& folders, const QString& path);

// The About pane's update button for the updater's state.
struct UpdateButtonState {
    QString title;
    bool enabled = true;
    bool installs = false; // false: checks for updates
};
UpdateButtonState updateButtonState(bool updateAvailable, bool isChecking, bool isDownloading,
                                    const std::optional<QString>& latestVersion);

} // namespace kelvane
