/*
 * Assembles the popover's column and keeps it in step with the view model, the settings and the
 * updater. The constructor makes the lasting parts once, while showSelectedTab() makes a new card
 * for each tab change. applyRackOnlyMode() shows or hides the rows below the rack, and translate()
 * sets the title and footer texts. When a banner or mode change alters the height, the panel is
 * asked to refit through a queued call, after the layout has caught up.
 */
#include "ui/popover/OstrelStyledMenuBarView.h"

#include "core/app/ExplicitQuit.h"
#include "core/settings/AppSettings.h"
#include "core/settings/L10n.h"
#include "ui/controls/Typography.h"
#include "ui/controls/VisualEffectView.h"
#include "ui/popover/CardArea.h"
#include "ui/popover/HistoryCardView.h"
#include "ui/popover/MediaCardView.h"
#include "ui/popover/PopoverTabBar.h"
#include "ui/popover/PopoverUpdater.h"
#include "ui/popover/RackHost.h"
#include "ui/popover/ToolRow.h"
#include "ui/popover/ToolsCardView.h"
#include "ui/popover/TriageCardView.h"
#include "ui/popover/UpdateBanner.h"
#include "ui/shell/AppViewModel.h"
#include "ui/shell/CustomMenuPanel.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace kelvane {

namespace {

constexpr int kInset = 16;

// `child` inside a box with the given margins, so that hiding the box also drops the margins.
QWidget* boxed(QWidget* parent, QWidget* child, const QMargins& margins, Qt::Alignment alignment = {}) {
    auto* box = new QWidget(parent);
    auto* layout = new QHBoxLayout(box);
    layout->setContentsMargins(margins);
    // With the default alignment the child fills the box. With AlignHCenter, as for the tab bar,
    // it keeps its own width and sits in the middle.
    layout->addWidget(child, 0, alignment);
    return box;
}

// The button is returned without a text, since translate() supplies it at the end of the
// constructor and on each language change.
ToolRow* footerButton(QWidget* parent, const QString& symbol, const char* name) {
    ToolRow::Style style;
    style.height = 34;
    style.radius = 14;
    style.centred = true;
    style.iconSize = 13;
    style.spacing = 6;
    auto* button = new ToolRow(style, parent);
    button->setSymbol(symbol);
    button->setObjectName(QString::fromUtf8(name));
    return button;
}

} // namespace

OstrelStyledMenuBarView::OstrelStyledMenuBarView(AppViewModel& viewModel, AppSettings& settings,
                                                 PopoverUpdater* updater, Compositor& compositor,
                                                 QWidget* parent)
    : QWidget(parent), m_viewModel(viewModel), m_settings(settings), m_updater(updater),
      m_background(new VisualEffectView(VisualEffectView::Material::popover, settings, compositor, this)) {
    setObjectName(QStringLiteral("popoverCard"));
    m_background->setCornerRadius(PopoverWindowContainer::kCardRadius);
    QColor outline = palette().color(QPalette::WindowText);
    outline.setAlphaF(0.12f);
    m_background->setOutlineColor(outline);

    auto* stack = new QVBoxLayout(this);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(12);
    // The layout sets the card's minimum size from its rows, so the card can't be squeezed below
    // what they need.
    stack->setSizeConstraint(QLayout::SetMinimumSize);

    // The banner is made even when there is no updater. Only the change signal below needs one.
    m_banner = new UpdateBanner(updater, this);
    m_bannerBox = boxed(this, m_banner, QMargins(kInset, 12, kInset, 0));
    m_bannerBox->setVisible(m_banner->isDue());
    if (updater)
        connect(updater, &PopoverUpdater::changed, this, [this] {
            const bool due = m_banner->isDue();
            // The updater may report changes that leave the banner as it is, so the comparison
            // keeps those from asking for a refit.
            if (due != m_bannerBox->isVisible()) {
                m_bannerBox->setVisible(due);
                // The callback is optional, hence the test. The call is queued so that the layout
                // can take in the box's new visibility first, and it is dropped if the card is
                // destroyed before then.
                if (m_viewModel.refitPanel)
                    QMetaObject::invokeMethod(this, [this] { m_viewModel.refitPanel(); }, Qt::QueuedConnection);
            }
        });
    stack->addWidget(m_bannerBox);

    auto* rackBox = new QWidget(this);
    // The layout is kept rather than the widget, because applyRackOnlyMode() changes its margins.
    m_rackBox = new QVBoxLayout(rackBox);
    m_rackHost = new RackHost(viewModel.rack(), rackBox);
    m_rackBox->addWidget(m_rackHost);
    stack->addWidget(rackBox);

    m_tabBar = new PopoverTabBar(viewModel, settings, this);
    m_tabBarRow = boxed(this, m_tabBar, QMargins(kInset, 0, kInset, 0), Qt::AlignHCenter);
    stack->addWidget(m_tabBarRow);

    m_title = new QLabel(this);
    m_title->setObjectName(QStringLiteral("popoverTitle"));
    // Plain text keeps a translated title from being read as markup.
    m_title->setTextFormat(Qt::PlainText);
    QFont titleFont = uiFont(font(), 10, QFont::Bold);
    titleFont.setLetterSpacing(QFont::AbsoluteSpacing, 1.2);
    m_title->setFont(titleFont);
    m_title->setForegroundRole(QPalette::PlaceholderText);
    m_title->setContentsMargins(22, 0, 22, 0);
    stack->addWidget(m_title);

    m_cardArea = new CardArea(this);
    auto* areaBox = boxed(this, m_cardArea, QMargins(kInset, 0, kInset, 0));
    // The width may grow, but the height stays at what the card area asks for, so spare height in
    // the column does not stretch it.
    m_cardArea->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    stack->addWidget(areaBox);

    m_footer = new QWidget(this);
    auto* footer = new QHBoxLayout(m_footer);
    footer->setContentsMargins(kInset, 0, kInset, kInset);
    footer->setSpacing(10);
    m_settingsButton = footerButton(m_footer, QStringLiteral("gearshape"), "footer:settings");
    m_quitButton = footerButton(m_footer, QStringLiteral("power"), "footer:quit");
    // Equal stretch factors give both buttons the same width. In a card 350 wide, 350 - 32 of
    // margins - 10 of spacing leaves 308, or 154 for each.
    footer->addWidget(m_settingsButton, 1);
    footer->addWidget(m_quitButton, 1);
    stack->addWidget(m_footer);
    connect(m_settingsButton, &QAbstractButton::clicked, &viewModel, &AppViewModel::openPreferences);
    connect(m_quitButton, &QAbstractButton::clicked, this, [] { requestExplicitQuit(); });

    // The rows below the rack go together: the scroll area's box hides with the rest.
    connect(&viewModel, &AppViewModel::isRackOnlyModeChanged, this, [this] {
        applyRackOnlyMode();
        // The panel follows the new height on the next turn, once the layout has settled; the
        // first show needs no refit because the panel is placed after the card is made.
        QMetaObject::invokeMethod(
            this,
            [this] {
                if (m_viewModel.refitPanel)
                    m_viewModel.refitPanel();
            },
            Qt::QueuedConnection);
    });
    // The countdown goes to the rack only while the rack is shown alone. In the full popover each
    // tick passes nullopt instead.
    connect(&viewModel, &AppViewModel::rackAutoHideSecondsLeftChanged, this, [this] {
        m_rackHost->setAutoHideSecondsLeft(m_viewModel.isRackOnlyMode() ? m_viewModel.rackAutoHideSecondsLeft()
                                                                        : std::nullopt);
    });
    connect(&viewModel, &AppViewModel::selectedTabChanged, this, &OstrelStyledMenuBarView::showSelectedTab);
    connect(&settings, &AppSettings::appLanguageChanged, this, &OstrelStyledMenuBarView::translate);

    // The background is not in the stack, so it has to be put behind its siblings here and sized
    // in resizeEvent(). The three calls below come last because they use the tab bar, the card
    // area and the footer buttons, which must exist by then.
    m_background->lower();
    applyRackOnlyMode();
    showSelectedTab();
    translate();
}

void OstrelStyledMenuBarView::applyRackOnlyMode() {
    const bool rackOnly = m_viewModel.isRackOnlyMode();
    // Alone, the rack needs its own 14 pixels at the bottom. Otherwise the stack's spacing
    // separates it from the tab bar.
    m_rackBox->setContentsMargins(0, 14, 0, rackOnly ? 14 : 0);
    m_tabBarRow->setVisible(!rackOnly);
    m_title->setVisible(!rackOnly);
    // boxed() put the card area into a box, so its parent is that box. Hiding the parent removes
    // the side margins and the row's spacing as well.
    m_cardArea->parentWidget()->setVisible(!rackOnly);
    m_footer->setVisible(!rackOnly);
    // The countdown is set here too, so a mode change takes effect on it at once, without waiting
    // for the next tick.
    m_rackHost->setAutoHideSecondsLeft(rackOnly ? m_viewModel.rackAutoHideSecondsLeft() : std::nullopt);
}

// The card is made without a parent, and the caller hands it to the card area. A new value of
// ActiveTab needs a case here.
QWidget* OstrelStyledMenuBarView::makeTabCard() {
    switch (m_viewModel.selectedTab()) {
    case ActiveTab::triage:
        return new TriageCardView(m_viewModel, m_settings);
    case ActiveTab::media:
        return new MediaCardView(m_viewModel, m_settings);
    case ActiveTab::history:
        return new HistoryCardView(m_viewModel, m_settings);
    case ActiveTab::tools:
        return new ToolsCardView(m_viewModel, m_settings, m_updater);
    }
    // Reached only for a value outside the four cases. An empty widget spares the caller a null
    // check.
    return new QWidget;
}

void OstrelStyledMenuBarView::showSelectedTab() {
    QWidget* card = makeTabCard();
    // This must come before the tab order is set, because setTabOrder() works only on widgets in
    // the same window.
    m_cardArea->setCard(card);
    // Tab moves from the tab bar through the card to the footer, as they are laid out.
    QWidget* last = m_tabBar->button(3);
    // findChildren() lists a parent before its children and siblings in their child order, so the
    // Tab order depends on the order in which the card makes its widgets. If the card has no Tab
    // stop, `last` is still the fourth tab and Settings follows it directly.
    for (QWidget* child : card->findChildren<QWidget*>()) {
        if (child->focusPolicy() & Qt::TabFocus) {
            setTabOrder(last, child);
            last = child;
        }
    }
    setTabOrder(last, m_settingsButton);
    setTabOrder(m_settingsButton, m_quitButton);
    translate();
}

void OstrelStyledMenuBarView::translate() {
    // The raw tab number is used as an index without a range check, so it must be from 0 to 3.
    const PopoverTab& tab = popoverTabs()[std::size_t(m_viewModel.selectedTabRaw())];
    // The English title is the lookup key as written, so the change to capitals has to come after
    // the translation.
    m_title->setText(L10n::t(QString::fromUtf8(tab.title), m_settings.appLanguage()).toUpper());
    m_settingsButton->setText(L10n::t(QStringLiteral("Settings"), m_settings.appLanguage()));
    m_quitButton->setText(L10n::t(QStringLiteral("Quit"), m_settings.appLanguage()));
}

// While the rack is shown alone the tab bar is hidden and can't take the focus, so the focus is
// then left to Qt.
void OstrelStyledMenuBarView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // The keyboard starts on the selected tab, not on the rack above it, so the tabs and the card's
    // switches are the first Tab stops.
    if (!m_viewModel.isRackOnlyMode())
        m_tabBar->button(m_viewModel.selectedTabRaw())->setFocus(Qt::PopupFocusReason);
}

void OstrelStyledMenuBarView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // Covers the whole card, including the margins that the rows leave free.
    m_background->setGeometry(rect());
}

} // namespace kelvane
