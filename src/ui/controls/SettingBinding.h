#pragma once

#include "core/settings/AppSettings.h"

#include <QAbstractButton>

#include <functional>

namespace kelvane {

// One Bool setting of AppSettings, by its getter, setter and change signal.
struct BoolSetting {
    bool (AppSettings::*get)() const;
    void (AppSettings::*set)(bool);
    void (AppSettings::*changed)(bool);
};

// Two-way: the control shows the setting and follows every change made elsewhere; a click, the
// space key or an assistive tool's toggle writes the new value once. Bound to the control's
// checked state, not to its clicks, since only a click emits clicked.
inline void bindSetting(QAbstractButton* control, AppSettings& settings, BoolSetting setting) {
    control->setChecked((settings.*setting.get)());
    QObject::connect(&settings, setting.changed, control,
                     [control, &settings, setting] { control->setChecked((settings.*setting.get)()); });
    QObject::connect(control, &QAbstractButton::toggled, &settings, [&settings, setting](bool checked) {
        if (checked != (settings.*setting.get)())
            (settings.*setting.set)(checked);
    });
}

// A checkable button standing for one choice among several: checked exactly while its choice is
// the current one. However it is checked (a click, a key, an assistive tool's toggle) it makes
// its choice current; unchecking the current choice leaves it current. The owner checks the
// buttons again when the current choice changes elsewhere.
inline void bindChoice(QAbstractButton* button, std::function<bool()> isCurrent, std::function<void()> choose) {
    button->setCheckable(true);
    button->setChecked(isCurrent());
    QObject::connect(button, &QAbstractButton::toggled, button,
                     [button, isCurrent = std::move(isCurrent), choose = std::move(choose)](bool checked) {
                         if (checked && !isCurrent())
                             choose();
                         button->setChecked(isCurrent());
                     });
}

} // namespace kelvane
