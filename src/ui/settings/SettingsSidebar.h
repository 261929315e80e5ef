#pragma once

#include "ui/settings/SettingsPane.h"

#include <QAbstractListModel>
#include <QWidget>

class QLineEdit;
class QListView;

namespace kelvane {

class AppSettings;
class Compositor;
class SettingsViewModel;
class VisualEffectView;

// The sidebar's rows: the panes that match the search, titled in the interface language.
class SettingsPaneListModel : public QAbstractListModel {
    Q_OBJECT
public:
    SettingsPaneListModel(SettingsViewModel& model, AppSettings& settings, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

    SettingsPane paneAt(int row) const { return m_panes.at(row); }
    int rowOf(SettingsPane pane) const { return int(m_panes.indexOf(pane)); }

private:
    void reload();

    SettingsViewModel& m_model;
    AppSettings& m_settings;
    QList<SettingsPane> m_panes;
};

// The search field over the pane list, on the sidebar material; choosing a row selects its pane.
class SettingsSidebar : public QWidget {
    Q_OBJECT
public:
    SettingsSidebar(SettingsViewModel& model, AppSettings& settings, Compositor& compositor, QWidget* parent = nullptr);

    QLineEdit* searchField() const { return m_search; }
    QListView* list() const { return m_list; }
    VisualEffectView* background() const { return m_background; }
    // Whether the current row shows the focus rectangle: only while the list has the focus and the
    // keyboard, not the pointer, moved last in it.
    bool showsRowFocus() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void showSelection();

    SettingsViewModel& m_model;
    SettingsPaneListModel* m_rows;
    VisualEffectView* m_background;
    QLineEdit* m_search;
    QListView* m_list;
    bool m_keyboardMoved = false;
};

} // namespace kelvane
