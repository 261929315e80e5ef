#pragma once

#include <QWidget>

#include <functional>
#include <optional>

class QComboBox;
class QLabel;
class QPushButton;
class QSlider;
class QSpinBox;
class QVBoxLayout;

namespace kelvane {

class AppSettings;
class ElidedLabel;
class LaunchAtLogin;
class LiveTexts;
class ModernToggleRow;
class RazozaVaviRidazu;
class SettingsLabelColumn;
class StatusItemHandler;
class SettingsViewModel;
class StandardFolders;
class UpdateReceiverService;
class Workspace;

// What the panes need beyond the settings: the folder picker, the desktop and the hot key's state.
struct SettingsPaneServices {
    AppSettings& settings;
    SettingsViewModel& model;
    UpdateReceiverService& updater;
    LaunchAtLogin& launchAtLogin;
    Workspace& workspace;
    const StandardFolders& folders;
    // Asks for one folder with the given button title; empty when cancelled.
    std::function<QString(const QString& prompt)> chooseFolder;
    // Owner of the system-wide hot key, whose refusal the shortcuts pane shows; none: no note.
    StatusItemHandler* hotKeys = nullptr;
};

// The General pane: language, translucency, launch at login, watched folders and the rack options.
class GeneralPane : public QWidget {
    Q_OBJECT
public:
    explicit GeneralPane(const SettingsPaneServices& services, QWidget* parent = nullptr);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void refresh();
    void rebuildFolders();
    void showWatchedCaption();

    SettingsPaneServices m_services;
    LiveTexts* m_texts = nullptr;
    RazozaVaviRidazu* m_launchAtLogin = nullptr;
    SettingsLabelColumn* m_language = nullptr;
    QComboBox* m_languagePicker = nullptr;
    SettingsLabelColumn* m_watched = nullptr;
    QVBoxLayout* m_folderList = nullptr;
    QLabel* m_hangersValue = nullptr;
    QSpinBox* m_hangers = nullptr;
    QLabel* m_retentionValue = nullptr;
    QSlider* m_retention = nullptr;
    QLabel* m_copiedValue = nullptr;
    QSpinBox* m_copied = nullptr;
    QSlider* m_copiedSlider = nullptr;
};

// The Triage Rules pane: the four filing switches, the clean-up button and the schedule.
class RulesPane : public QWidget {
    Q_OBJECT
public:
    explicit RulesPane(const SettingsPaneServices& services, QWidget* parent = nullptr);

private:
    void refresh();

    SettingsPaneServices m_services;
    LiveTexts* m_texts = nullptr;
    QWidget* m_feedbackLine = nullptr;
    QLabel* m_feedback = nullptr;
    QPushButton* m_cleanUp = nullptr;
    QList<QPushButton*> m_schedule;
};

// The Custom Rules pane: presets, the new-rule form and the list of rules.
class CustomRulesPane : public QWidget {
    Q_OBJECT
public:
    explicit CustomRulesPane(const SettingsPaneServices& services, QWidget* parent = nullptr);

private:
    void refreshForm();
    void rebuildRules();

    SettingsPaneServices m_services;
    LiveTexts* m_texts = nullptr;
    QPushButton* m_format = nullptr;
    ElidedLabel* m_destination = nullptr;
    QPushButton* m_add = nullptr;
    QVBoxLayout* m_rules = nullptr;
};

// The Photos & Media pane: the media switches and the two naming groups.
class MediaPane : public QWidget {
    Q_OBJECT
public:
    explicit MediaPane(const SettingsPaneServices& services, QWidget* parent = nullptr);
    QWidget* namingGroup() const { return m_naming; }

private:
    SettingsPaneServices m_services;
    QWidget* m_naming = nullptr;
};

// The Shortcuts & Keys pane: the hot key switch and the key reference.
class ShortcutsPane : public QWidget {
    Q_OBJECT
public:
    explicit ShortcutsPane(const SettingsPaneServices& services, QWidget* parent = nullptr);
    // ⌥ and ⌘ of the reference become the Linux names Alt+ and Ctrl+.
    static QString linuxKeyText(const QString& key);

private:
    void refresh();

    SettingsPaneServices m_services;
    ModernToggleRow* m_hotKey = nullptr;
    QLabel* m_problem = nullptr;
};

// The Notifications pane: one switch.
class NotificationsPane : public QWidget {
    Q_OBJECT
public:
    explicit NotificationsPane(const SettingsPaneServices& services, QWidget* parent = nullptr);
};

// The About pane: name, version, the updater's state and buttons, the receipts folder.
class AboutPane : public QWidget {
    Q_OBJECT
public:
    explicit AboutPane(const SettingsPaneServices& services, QWidget* parent = nullptr);

private:
    void refresh();

    SettingsPaneServices m_services;
    QLabel* m_status = nullptr;
    QLabel* m_notes = nullptr;
    QPushButton* m_update = nullptr;
};

} // namespace kelvane
