/*
 * Derives the button's whole appearance from the view model and the language in sync(), which runs
 * once at construction and again when either changes.
 */
#include "ui/popover/CleanupButton.h"

#include "core/settings/AppSettings.h"
#include "core/settings/L10n.h"
#include "ui/shell/AppViewModel.h"

namespace kelvane {

CleanupButton::CleanupButton(AppViewModel& viewModel, AppSettings& settings, const Style& idle,
                             const QString& trailingSymbol, QWidget* parent)
    : ToolRow(idle, parent), m_viewModel(viewModel), m_settings(settings), m_idle(idle), m_trailing(trailingSymbol) {
    setObjectName(QStringLiteral("cleanupButton"));
    connect(this, &QAbstractButton::clicked, &viewModel, &AppViewModel::cleanUpScreenshots);
    connect(&viewModel, &AppViewModel::screenshotCleanupFeedbackChanged, this, &CleanupButton::sync);
    connect(&settings, &AppSettings::appLanguageChanged, this, &CleanupButton::sync);
    sync();
}

void CleanupButton::sync() {
    if (const auto feedback = m_viewModel.screenshotCleanupFeedback()) {
        // Starts from the idle style, so only the look differs; showsFeedback() recognises the
        // feedback state by that look.
        Style style = m_idle;
        style.look = Look::success;
        setStyle(style);
        setSymbol(QStringLiteral("checkmark.circle.fill"));
        setTrailingSymbol(QString());
        setText(*feedback); // a message of the program, shown as it is
        return;
    }
    // Sets all that the feedback branch changes, because the button may be coming back from it.
    setStyle(m_idle);
    setSymbol(QStringLiteral("photo.stack"));
    setTrailingSymbol(m_trailing);
    setText(L10n::t(QStringLiteral("Clean Up Desktop Screenshots"), m_settings.appLanguage()));
}

} // namespace kelvane
