/*
 * Builds the settings content as a widget: a background material, the sidebar, a divider and a
 * scroll area whose single column holds the pane widgets. The sidebar and the panes share one
 * SettingsViewModel; when its selected pane changes, showSelectedPane() hides the other panes and
 * shows the chosen one. The panes are created once with the view, so switching changes only their
 * visibility. Their list must follow the order of allSettingsPanes(), because paneWidget() finds a
 * pane by its index there.
 */
#include "ui/settings/SettingsView.h"

#include "platform/Compositor.h"
#include "ui/controls/VisualEffectView.h"
#include "ui/settings/SettingsSidebar.h"
#include "ui/settings/SettingsViewModel.h"

#include <QFileDialog>
#include <QFrame>
#include <QHBoxLayout>
#include <QScrollArea>
#include <QVBoxLayout>

namespace kelvane {

SettingsView::SettingsView(const Services& services, QWidget* parent)
    : QWidget(parent), m_model(new SettingsViewModel(services.cleanUpDesktopScreenshots, this)) {
    setObjectName(QStringLiteral("settingsView"));
    setFixedSize(680, 480);
    Compositor& compositor = services.compositor ? *services.compositor : Compositor::system();
    // Under everything; the sidebar lays its own material over its part.
    m_background =
        VisualEffectView::under(this, VisualEffectView::Material::windowBackground, services.settings, compositor);

    // A picker given by the caller wins; without one the panes get a QFileDialog parented to this
    // view. That lambda captures this, so it must not be called once the view is gone.
    const SettingsPaneServices paneServices{services.settings,      *m_model,          services.updater,
                                            services.launchAtLogin, services.workspace, services.folders,
                                            services.chooseFolder
                                                ? services.chooseFolder
                                                : [this](const QString& prompt) { return chooseFolderWithDialog(this, prompt); },
                                            services.hotKeys};
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    m_sidebar = new SettingsSidebar(*m_model, services.settings, compositor, this);
    auto* divider = new QFrame(this);
    divider->setFrameShape(QFrame::VLine);
    divider->setStyleSheet(QStringLiteral("color: rgba(0,0,0,50);"));
    auto* scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("settingsDetail"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff); // panes wrap to the width
    scroll->setFocusPolicy(Qt::NoFocus); // Tab goes from the pane list straight to the pane's controls
    scroll->viewport()->setAutoFillBackground(false); // the material shows through
    auto* detail = new QWidget(scroll);
    detail->setAutoFillBackground(false);
    auto* padding = new QVBoxLayout(detail);
    padding->setContentsMargins(24, 24, 24, 24);
    m_paneWidgets = {new GeneralPane(paneServices),   new RulesPane(paneServices),
                     new CustomRulesPane(paneServices), new MediaPane(paneServices),
                     new ShortcutsPane(paneServices), new NotificationsPane(paneServices),
                     new AboutPane(paneServices)};
    // One pane shows at a time; hidden ones take no room, so the shown one alone sets the scroll height.
    for (QWidget* pane : m_paneWidgets)
        padding->addWidget(pane);
    // The scroll area takes ownership of the detail widget. Its layout has to be in place before
    // this call, or the content would not show.
    scroll->setWidget(detail);
    row->addWidget(m_sidebar);
    row->addWidget(divider);
    // Stretch 1 hands the scroll area the width that the sidebar and the divider leave over.
    row->addWidget(scroll, 1);

    connect(m_model, &SettingsViewModel::selectedPaneChanged, this, &SettingsView::showSelectedPane);
    // The signal reports later changes only, so the starting pane is put up by hand here.
    showSelectedPane();
}

SettingsView::~SettingsView() = default;

// A pane that allSettingsPanes() does not list has index -1, for which value() returns a null
// pointer instead of asserting.
QWidget* SettingsView::paneWidget(SettingsPane pane) const {
    return m_paneWidgets.value(allSettingsPanes().indexOf(pane));
}

QWidget* SettingsView::currentPane() const {
    return paneWidget(m_model->selectedPane());
}

// Hiding comes before showing, so the column never has two visible panes to lay out at once.
void SettingsView::showSelectedPane() {
    QWidget* current = currentPane();
    for (QWidget* pane : m_paneWidgets) {
        if (pane != current)
            pane->hide();
    }
    current->show();
}

QString SettingsView::chooseFolderWithDialog(QWidget* parent, const QString& prompt) {
    QFileDialog dialog(parent);
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly);
    dialog.setLabelText(QFileDialog::Accept, prompt);
    // Cancelling and an empty selection both end in an empty string, which callers must read as no
    // folder chosen.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().first();
}

} // namespace kelvane
