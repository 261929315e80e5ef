#pragma once

#include "ui/popover/ToolRow.h"

namespace kelvane {

class AppSettings;
class AppViewModel;

// "Clean Up Desktop Screenshots", which turns into the popover's feedback line while one is
// shown (white on green, the message as it is) and runs the clean-up in both looks.
class CleanupButton : public ToolRow {
    Q_OBJECT
public:
    CleanupButton(AppViewModel& viewModel, AppSettings& settings, const Style& idle, const QString& trailingSymbol,
                  QWidget* parent = nullptr);

    bool showsFeedback() const { return style().look == Look::success; }

private:
    void sync();

    AppViewModel& m_viewModel;
    AppSettings& m_settings;
    Style m_idle;
    QString m_trailing;
};

} // namespace kelvane
