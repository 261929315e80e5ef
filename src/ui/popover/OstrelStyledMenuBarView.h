#pragma once

#include <QWidget>

class QLabel;
class QVBoxLayout;

namespace kelvane {

class AppSettings;
class AppViewModel;
class CardArea;
class Compositor;
class PopoverTabBar;
class PopoverUpdater;
class RackHost;
class ToolRow;
class UpdateBanner;
class VisualEffectView;

// The popover's content card, 350 wide: the update banner when one is due, the rack, and unless
// the popover shows the rack alone, the tab bar, the selected tab's title, its card in a
// scrolling area and the footer with Settings and Quit. It keeps no state: it shows the view
// model, the settings and the updater (none: no banner, no update row) and calls them.
class OstrelStyledMenuBarView : public QWidget {
    Q_OBJECT
public:
    OstrelStyledMenuBarView(AppViewModel& viewModel, AppSettings& settings, PopoverUpdater* updater,
                            Compositor& compositor, QWidget* parent = nullptr);

    UpdateBanner* banner() const { return m_banner; }
    RackHost* rackHost() const { return m_rackHost; }
    PopoverTabBar* tabBar() const { return m_tabBar; }
    QLabel* titleLabel() const { return m_title; }
    CardArea* cardArea() const { return m_cardArea; }
    ToolRow* settingsButton() const { return m_settingsButton; }
    ToolRow* quitButton() const { return m_quitButton; }
    VisualEffectView* background() const { return m_background; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void applyRackOnlyMode();
    void showSelectedTab();
    void translate();
    QWidget* makeTabCard();

    AppViewModel& m_viewModel;
    AppSettings& m_settings;
    PopoverUpdater* m_updater;
    VisualEffectView* m_background;
    QWidget* m_bannerBox;
    UpdateBanner* m_banner;
    QVBoxLayout* m_rackBox;
    RackHost* m_rackHost;
    QWidget* m_tabBarRow;
    PopoverTabBar* m_tabBar;
    QLabel* m_title;
    CardArea* m_cardArea;
    QWidget* m_footer;
    ToolRow* m_settingsButton;
    ToolRow* m_quitButton;
};

} // namespace kelvane
