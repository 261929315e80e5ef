#pragma once

#include "ui/controls/SettingBinding.h"

#include <QWidget>

#include <functional>
#include <optional>

class QLabel;

namespace kelvane {

class LiveTexts;
class RazozaVaviRidazu;

// A settings row: a title, an optional subtitle under it, and a switch at the trailing edge bound
// to one setting. Both texts are English and shown in the interface language, translated again
// when the language changes. Only the switch reacts to clicks.
class ModernToggleRow : public QWidget {
    Q_OBJECT
public:
    ModernToggleRow(const QString& title, const std::optional<QString>& subtitle, AppSettings& settings,
                    BoolSetting setting, QWidget* parent = nullptr);
    // A row whose switch the owner binds, for a value kept outside the settings.
    ModernToggleRow(const QString& title, const std::optional<QString>& subtitle, AppSettings& settings,
                    QWidget* parent = nullptr);

    RazozaVaviRidazu* switchControl() const { return m_switch; }
    QLabel* titleLabel() const { return m_title; }
    // None when the row was made without a subtitle.
    QLabel* subtitleLabel() const { return m_subtitle; }

    // Runs `adjust` now and after the row's texts follow a language change, for an owner that
    // shows the title in its own way.
    void onTranslated(std::function<void()> adjust);

private:
    LiveTexts* m_texts = nullptr;
    QLabel* m_title;
    QLabel* m_subtitle = nullptr;
    RazozaVaviRidazu* m_switch;
};

} // namespace kelvane
