/*
 * Gives each settings pane its title, symbol and colour through one switch apiece, and finds panes
 * by title. Both lookups walk the list from allSettingsPanes(), so matches come out in that list's
 * order and are judged by the text of settingsPaneTitle(). Nothing here holds state.
 */
#include "ui/settings/SettingsPane.h"

namespace kelvane {

QList<SettingsPane> allSettingsPanes() {
    // Written out by hand: an enumerator left out here would be missed by the title lookup and the
    // search, even with its switch cases in place.
    return {SettingsPane::general,   SettingsPane::rules,         SettingsPane::customRules, SettingsPane::media,
            SettingsPane::shortcuts, SettingsPane::notifications, SettingsPane::about};
}

QString settingsPaneTitle(SettingsPane pane) {
    switch (pane) {
    case SettingsPane::general:
        return QStringLiteral("General");
    case SettingsPane::rules:
        return QStringLiteral("Triage Rules");
    case SettingsPane::customRules:
        return QStringLiteral("Custom Rules");
    case SettingsPane::media:
        return QStringLiteral("Photos & Media");
    case SettingsPane::shortcuts:
        return QStringLiteral("Shortcuts & Keys");
    case SettingsPane::notifications:
        return QStringLiteral("Notifications");
    case SettingsPane::about:
        return QStringLiteral("About");
    }
    // Reached only by a value outside the enumerators. Having no default label lets compilers warn
    // when a new pane lacks a case.
    return {};
}

std::optional<SettingsPane> settingsPaneFromTitle(const QString& title) {
    for (const SettingsPane pane : allSettingsPanes()) {
        // The match is exact and case-sensitive: "About" gives the pane, "about" or a translated
        // title gives nullopt.
        if (settingsPaneTitle(pane) == title)
            return pane;
    }
    return std::nullopt;
}

QString settingsPaneIconName(SettingsPane pane) {
    switch (pane) {
    case SettingsPane::general:
        return QStringLiteral("gearshape");
    case SettingsPane::rules:
        return QStringLiteral("wand.and.stars");
    case SettingsPane::customRules:
        return QStringLiteral("slider.horizontal.3");
    case SettingsPane::media:
        return QStringLiteral("photo.on.rectangle.angled");
    case SettingsPane::shortcuts:
        return QStringLiteral("keyboard");
    case SettingsPane::notifications:
        return QStringLiteral("bell.badge");
    case SettingsPane::about:
        return QStringLiteral("info.circle");
    }
    return {};
}

QColor settingsPaneColor(SettingsPane pane) {
    switch (pane) {
    case SettingsPane::general:
        return QColor(142, 142, 147);
    case SettingsPane::rules:
        // Fractions from 0 to 1 here, unlike the 0 to 255 integers of the plain constructor.
        return QColor::fromRgbF(0.65f, 0.2f, 0.95f);
    case SettingsPane::customRules:
        return QColor(255, 149, 0);
    case SettingsPane::media:
        return QColor(0, 122, 255);
    case SettingsPane::shortcuts:
        return QColor::fromRgbF(0.15f, 0.65f, 0.95f);
    case SettingsPane::notifications:
        return QColor::fromRgbF(0.95f, 0.25f, 0.45f);
    case SettingsPane::about:
        return QColor(175, 82, 222);
    }
    return {};
}

QList<SettingsPane> filteredPanes(const QString& query) {
    if (query.isEmpty())
        return allSettingsPanes();
    QList<SettingsPane> found;
    for (const SettingsPane pane : allSettingsPanes()) {
        // "rules" finds rules and customRules; "rules " with a trailing space finds nothing.
        if (settingsPaneTitle(pane).contains(query, Qt::CaseInsensitive))
            found.append(pane);
    }
    return found;
}

} // namespace kelvane
