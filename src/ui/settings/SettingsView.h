#pragma once

#include "ui/settings/SettingsPane.h"
#include "ui/settings/SettingsPanes.h"

#include <QWidget>

#include <memory>


namespace kelvane {

class Compositor;
class JobControl;
class VisualEffectView;

class SettingsSidebar;
class SettingsViewModel;

// The settings window's content: fixed 680 x 480, the searchable pane list on the left and the
// selected pane on the right. Its state lives as long as the view, which the kept window holds.
class SettingsView : public QWidget {
    Q_OBJECT
public:
    struct Services {
        AppSettings& settings;
        UpdateReceiverService& updater;
        LaunchAtLogin& launchAtLogin;
        Workspace& workspace;
        const StandardFolders& folders;
        std::function<int(JobControl& control)> cleanUpDesktopScreenshots;
        std::function<QString(const QString& prompt)> chooseFolder;
        StatusItemHandler* hotKeys = nullptr;
        // Whether the materials can show what lies behind the window; none: the desktop's.
        Compositor* compositor = nullptr;
    };

    explicit SettingsView(const Services& services, QWidget* parent = nullptr);
    ~SettingsView() override;

    SettingsViewModel& model() const { return *m_model; }
    SettingsSidebar* sidebar() const { return m_sidebar; }
    // The material behind the detail area.
    VisualEffectView* detailBackground() const { return m_background; }
    QWidget* paneWidget(SettingsPane pane) const;
    QWidget* currentPane() const;

    // A folder picker over QFileDialog with the given button title.
    static QString chooseFolderWithDialog(QWidget* parent, const QString& prompt);

private:
    void showSelectedPane();

    SettingsViewModel* m_model;
    VisualEffectView* m_background;
    SettingsSidebar* m_sidebar;
    QList<QWidget*> m_paneWidgets;
};

} // namespace kelvane
