#pragma once

#include <QColor>
#include <QList>
#include <QString>

#include <optional>

namespace kelvane {

// The settings window's panes, in sidebar order.
enum class SettingsPane { general, rules, customRules, media, shortcuts, notifications, about };

// Every pane, in order.
QList<SettingsPane> allSettingsPanes();
// The English title ("Triage Rules"); the sidebar shows it translated.
QString settingsPaneTitle(SettingsPane pane);
std::optional<SettingsPane> settingsPaneFromTitle(const QString& title);
// The symbol shown on the pane's tile and the tile's colour.
QString settingsPaneIconName(SettingsPane pane);
QColor settingsPaneColor(SettingsPane pane);

// The panes whose English title contains `query` (case-insensitive, untrimmed); every pane for an
// empty query.
QList<SettingsPane> filteredPanes(const QString& query);

} // namespace kelvane
