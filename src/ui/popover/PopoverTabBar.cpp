/*
 * Draws the popover's row of icon tabs and reports them to assistive technology. A click passes
 * the tab's number to the view model, whose change signal comes back to sync(), and that sets the
 * checked states. The position in the table, the button's index and the view model's raw tab
 * number are one and the same, so their orders must agree.
 */
#include "ui/popover/PopoverTabBar.h"
#include "ui/controls/FocusRing.h"

#include "core/settings/AppSettings.h"
#include "core/settings/L10n.h"
#include "core/settings/Theme.h"
#include "ui/controls/ItemListAccessible.h"
#include "ui/controls/SettingBinding.h"
#include "ui/controls/SymbolIcon.h"
#include "ui/shell/AppViewModel.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>

namespace kelvane {

// The table is made once, on the first call, and shared by reference. Titles stay in English
// because they are translation keys, translated where they are shown. A further tab also needs a
// value in ActiveTab and a new end of the tab bar in OstrelStyledMenuBarView::showSelectedTab(),
// which takes button 3 as the last one.
const std::array<PopoverTab, 4>& popoverTabs() {
    static const std::array<PopoverTab, 4> tabs{{
        {"Triage Rules", "wand.and.stars"},
        {"Media & Photos", "photo.on.rectangle.angled"},
        {"Activity & Undo", "clock.arrow.circlepath"},
        {"Quick Tools", "wrench.and.screwdriver"},
    }};
    return tabs;
}

namespace {

// A tab as assistive technology knows tabs: a page tab, selected while its card shows, whose one
// action is the click.
class PopoverTabAccessible : public QAccessibleWidget {
public:
    explicit PopoverTabAccessible(PopoverTabButton* tab) : QAccessibleWidget(tab, QAccessible::PageTab) {}

    QAccessible::State state() const override {
        QAccessible::State s = QAccessibleWidget::state();
        s.selectable = true;
        // Read from the button at each query, so the answer is as current as the last
        // setChecked().
        s.selected = tab()->isChecked();
        return s;
    }
    QStringList actionNames() const override {
        QStringList names = QAccessibleWidget::actionNames();
        // The press action comes first in the list and is offered only while the tab is enabled.
        // The inherited actions follow it.
        if (tab()->isEnabled())
            names.prepend(pressAction());
        return names;
    }
    // click() takes the same path as a mouse click, so the selection still goes through the view
    // model. Other names, and a press on a disabled tab, go to the base class.
    void doAction(const QString& name) override {
        if (name == pressAction() && tab()->isEnabled())
            tab()->click();
        else
            QAccessibleWidget::doAction(name);
    }

private:
    // The constructor accepts nothing but a PopoverTabButton, which is what makes the static_cast
    // valid.
    PopoverTabButton* tab() const { return static_cast<PopoverTabButton*>(widget()); }
};

// The bar as the list of its tabs.
class PopoverTabListAccessible : public QAccessibleWidget {
public:
    explicit PopoverTabListAccessible(PopoverTabBar* bar) : QAccessibleWidget(bar, QAccessible::PageTabList) {}
};

} // namespace

PopoverTabButton::PopoverTabButton(const QString& symbol, QWidget* parent)
    : QAbstractButton(parent), m_symbol(symbol) {
    setCheckable(true);
    setFocusPolicy(Qt::StrongFocus);
    setFixedSize(32, 24);
    setCursor(Qt::PointingHandCursor);
}

void PopoverTabButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()), 8, 8);
    QColor text = palette().color(QPalette::PlaceholderText);
    if (isChecked()) {
        painter.fillPath(shape, QBrush(purpleRedGradient()));
        text = Qt::white;
    } else {
        QColor fill = palette().color(QPalette::WindowText);
        fill.setAlphaF(0.06f);
        painter.fillPath(shape, fill);
    }
    constexpr int kIcon = 13;
    // Whole-number division places the icon at (32 - 13) / 2 = 9 and (24 - 13) / 2 = 5.
    painter.drawPixmap((width() - kIcon) / 2, (height() - kIcon) / 2,
                       symbolPixmap(m_symbol, kIcon, text, devicePixelRatioF()));
    paintFocusRing(painter, *this, QRectF(rect()).adjusted(0.75, 0.75, -0.75, -0.75), 8);
}

PopoverTabBar::PopoverTabBar(AppViewModel& viewModel, AppSettings& settings, QWidget* parent)
    : QWidget(parent), m_viewModel(viewModel), m_settings(settings) {
    // Registered before the first button is made, because Qt keeps the accessible interface it has
    // once created for an object.
    installAccessible<PopoverTabAccessible, PopoverTabButton>();
    installAccessible<PopoverTabListAccessible, PopoverTabBar>();
    setObjectName(QStringLiteral("popoverTabBar"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(3, 3, 3, 3);
    row->setSpacing(4);
    for (std::size_t i = 0; i < m_buttons.size(); ++i) {
        auto* button = new PopoverTabButton(QString::fromUtf8(popoverTabs()[i].symbol), this);
        button->setObjectName(QStringLiteral("tab:%1").arg(i));
        // The index is captured by value, so each button keeps its own number after the loop has
        // moved on.
        bindChoice(
            button, [this, i] { return m_viewModel.selectedTabRaw() == int(i); },
            [this, i] { m_viewModel.setSelectedTab(ActiveTab(int(i))); });
        row->addWidget(button);
        m_buttons[i] = button;
    }
    // The bar stays at its layout's size. Four tabs take 4 * 32 + 3 * 4 of spacing + 6 of margins
    // = 146 in width, and 24 + 6 = 30 in height.
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    connect(&viewModel, &AppViewModel::selectedTabChanged, this, &PopoverTabBar::sync);
    connect(&settings, &AppSettings::appLanguageChanged, this, &PopoverTabBar::translate);
    translate();
    sync();
}

void PopoverTabBar::sync() {
    for (std::size_t i = 0; i < m_buttons.size(); ++i) {
        PopoverTabButton* button = m_buttons[i];
        const bool selected = int(i) == m_viewModel.selectedTabRaw();
        // A tab already in the right state is passed over and raises no event. When code moves the
        // selection from tab 0 to tab 2, those two raise one event each and the others none.
        if (button->isChecked() == selected)
            continue;
        button->setChecked(selected);
        QAccessible::State changed;
        // The state given to the event says which flags changed, not their new values. A listener
        // reads those from state(), so setChecked() has to come first.
        changed.selected = true;
        QAccessibleStateChangeEvent event(button, changed);
        QAccessible::updateAccessibility(&event);
    }
}

// The buttons paint only an icon, so the accessible name is where the translated title reaches a
// screen reader.
void PopoverTabBar::translate() {
    for (std::size_t i = 0; i < m_buttons.size(); ++i)
        m_buttons[i]->setAccessibleName(L10n::t(QString::fromUtf8(popoverTabs()[i].title), m_settings.appLanguage()));
}

void PopoverTabBar::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    // The radius of 11 is the tabs' radius of 8 plus the margin of 3, so the inner and outer
    // corners run parallel.
    shape.addRoundedRect(QRectF(rect()), 11, 11);
    QColor fill = palette().color(QPalette::WindowText);
    fill.setAlphaF(0.06f);
    painter.fillPath(shape, fill);
}

} // namespace kelvane
