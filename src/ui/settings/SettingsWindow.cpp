/*
 * Builds a settings window of fixed size, with the sidebar beside a scroll area that holds a
 * QStackedWidget of panes. Sidebar and panes work on one view model; its selectedPaneChanged
 * signal makes showSelectedPane() bring up the matching page and then let that page alone set the
 * stack's height. The page list must keep the order of allSettingsPanes(), whose index
 * paneWidget() uses.
 */
#include "ui/settings/SettingsWindow.h"

#include "ui/settings/SettingsSidebar.h"
#include "ui/settings/SettingsViewModel.h"

#include <QFileDialog>
#include <QFrame>
#include <QHBoxLayout>
#include <QScrollArea>
#include <QStackedWidget>

namespace kelvane {

SettingsWindow::SettingsWindow(const Services& services, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::WindowMinimizeButtonHint),
      m_model(new SettingsViewModel(services.cleanUpDesktopScreenshots, this)) {
    setObjectName(QStringLiteral("settingsWindow"));
    setWindowTitle(QStringLiteral("Kelvane Settings"));
    setFixedSize(680, 480);

    // When the caller gives no picker, the lambda opens a dialog over this window; it captures
    // this and is valid only while the window lives.
    const SettingsPaneServices paneServices{services.settings,      *m_model,          services.updater,
                                            services.launchAtLogin, services.workspace, services.folders,
                                            services.chooseFolder
                                                ? services.chooseFolder
                                                : [this](const QString& prompt) { return chooseFolderWithDialog(this, prompt); },
                                            services.hotKeyProblem};
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    m_sidebar = new SettingsSidebar(*m_model, services.settings, this);
    auto* divider = new QFrame(this);
    divider->setFrameShape(QFrame::VLine);
    divider->setStyleSheet(QStringLiteral("color: rgba(0,0,0,50);"));
    auto* scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("settingsDetail"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    m_panes = new QStackedWidget(scroll);
    m_panes->setContentsMargins(24, 24, 24, 24);
    m_paneWidgets = {new GeneralPane(paneServices),   new RulesPane(paneServices),
                     new CustomRulesPane(paneServices), new MediaPane(paneServices),
                     new ShortcutsPane(paneServices), new NotificationsPane(paneServices),
                     new AboutPane(paneServices)};
    for (QWidget* pane : m_paneWidgets)
        m_panes->addWidget(pane);
    // The scroll area owns the stack from here on, and the stack owns its pages.
    scroll->setWidget(m_panes);
    row->addWidget(m_sidebar);
    row->addWidget(divider);
    row->addWidget(scroll, 1);

    connect(m_model, &SettingsViewModel::selectedPaneChanged, this, &SettingsWindow::showSelectedPane);
    // Sets up the first page and the size policies; the signal covers later changes only.
    showSelectedPane();
}

SettingsWindow::~SettingsWindow() = default;

// An unlisted pane has index -1 and gives a null pointer.
QWidget* SettingsWindow::paneWidget(SettingsPane pane) const {
    return m_paneWidgets.value(allSettingsPanes().indexOf(pane));
}

// Asks the stack and not the model, so it names the page really shown, even before a changed
// selection has been handled.
QWidget* SettingsWindow::currentPane() const {
    return m_panes->currentWidget();
}

void SettingsWindow::showSelectedPane() {
    // Has to come first, because the loop compares each page with the stack's current widget. A
    // stack's size hint is the largest of its pages, but an ignored vertical policy counts as
    // height 0: with pages of 300 and 900, showing the first gives 300 plus the margins, not 900.
    m_panes->setCurrentWidget(paneWidget(m_model->selectedPane()));
    // Only the shown pane decides the scroll height.
    for (QWidget* pane : m_paneWidgets)
        pane->setSizePolicy(QSizePolicy::Preferred, pane == m_panes->currentWidget() ? QSizePolicy::Preferred
                                                                                   : QSizePolicy::Ignored);
    m_panes->adjustSize();
}

QString SettingsWindow::chooseFolderWithDialog(QWidget* parent, const QString& prompt) {
    QFileDialog dialog(parent);
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly);
    dialog.setLabelText(QFileDialog::Accept, prompt);
    // The dialog blocks until it is closed. An empty result means that no folder was chosen.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().first();
}

} // namespace kelvane
