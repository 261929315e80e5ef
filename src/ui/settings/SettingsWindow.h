#pragma once

#include "ui/settings/SettingsPane.h"
#include "ui/settings/SettingsPanes.h"

#include <QWidget>

#include <memory>

class QStackedWidget;

namespace kelvane {

class SettingsSidebar;
class SettingsViewModel;

// The settings window: fixed 680 x 480, the searchable pane list on the left and the selected
// pane on the right. Closing only hides it; its state lives as long as the window.
class SettingsWindow : public QWidget {
    Q_OBJECT
public:
    struct Services {
        AppSettings& settings;
        UpdateReceiverService& updater;
        LaunchAtLogin& launchAtLogin;
        Workspace& workspace;
        const StandardFolders& folders;
        std::function<int()> cleanUpDesktopScreenshots;
        std::function<QString(const QString& prompt)> chooseFolder;
        std::function<QString()> hotKeyProblem;
    };

    explicit SettingsWindow(const Services& services, QWidget* parent = nullptr);
    ~SettingsWindow() override;

    SettingsViewModel& model() const { return *m_model; }
    SettingsSidebar* sidebar() const { return m_sidebar; }
    QWidget* paneWidget(SettingsPane pane) const;
    QWidget* currentPane() const;

    // A folder picker over QFileDialog with the given button title.
    static QString chooseFolderWithDialog(QWidget* parent, const QString& prompt);

private:
    void showSelectedPane();

    SettingsViewModel* m_model;
    SettingsSidebar* m_sidebar;
    QStackedWidget* m_panes;
    QList<QWidget*> m_paneWidgets;
};

} // namespace kelvane
