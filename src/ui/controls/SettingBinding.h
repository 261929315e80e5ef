#pragma once

#include "core/settings/AppSettings.h"

#include <QAbstractButton>

namespace kelvane {

// One Bool setting of AppSettings, by its getter, setter and change signal.
struct BoolSetting {
    bool (AppSettings::*get)() const;
    void (AppSettings::*set)(bool);
    void (AppSettings::*changed)(bool);
};

// Two-way: the control shows the setting, follows every change made elsewhere, and a click
// writes the new value once.
inline void bindSetting(QAbstractButton* control, AppSettings& settings, BoolSetting setting) {
    control->setChecked((settings.*setting.get)());
    QObject::connect(&settings, setting.changed, control,
                     [control, &settings, setting] { control->setChecked((settings.*setting.get)()); });
    QObject::connect(control, &QAbstractButton::clicked, &settings,
                     [&settings, setting](bool checked) { (settings.*setting.set)(checked); });
}

} // namespace kelvane
