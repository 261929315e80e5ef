#pragma once

#include <QAbstractButton>
#include <QWidget>

#include <array>

namespace kelvane {

class AppSettings;
class AppViewModel;

// One tab of the bar: the tab's symbol on a 32 x 24 rounded fill, the gradient while selected.
// Its accessible name is the tab's title.
class PopoverTabButton : public QAbstractButton {
    Q_OBJECT
public:
    PopoverTabButton(const QString& symbol, QWidget* parent = nullptr);

    QSize sizeHint() const override { return {32, 24}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_symbol;
};

// The row of the four tabs; a click selects the tab in the view model, and the highlight follows
// the view model's selected tab whoever changes it.
class PopoverTabBar : public QWidget {
    Q_OBJECT
public:
    PopoverTabBar(AppViewModel& viewModel, AppSettings& settings, QWidget* parent = nullptr);

    PopoverTabButton* button(int tab) const { return m_buttons.at(std::size_t(tab)); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void sync();
    void translate();

    AppViewModel& m_viewModel;
    AppSettings& m_settings;
    std::array<PopoverTabButton*, 4> m_buttons{};
};

// The English title and the symbol of each tab, in tab order.
struct PopoverTab {
    const char* title;
    const char* symbol;
};
const std::array<PopoverTab, 4>& popoverTabs();

} // namespace kelvane
