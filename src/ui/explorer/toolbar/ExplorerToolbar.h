#pragma once

#include <QHash>
#include <QWidget>

#include <functional>

class QGraphicsOpacityEffect;
class QLabel;
class QLineEdit;
class QMenu;
class QPropertyAnimation;
class QToolButton;

namespace kelvane {

class AppSettings;
class ElidedLabel;
class FinderExplorerViewModel;
class LiveTexts;
class MainMenuActionHandler;
class TitleHoverState;

// The explorer's toolbar: back and forward, the folder title, the Path, View and Group menus, and
// Share, Edit Tags, Inspect, the actions menu and search, each on its glass, over a row on the
// header material. It keeps no state: every control reads the model when it changes and calls the
// model when used.
class ExplorerToolbar : public QWidget {
    Q_OBJECT
public:
    static constexpr int kTitleMaxWidth = 240;
    static constexpr int kGlassRadius = 30;
    static constexpr int kSearchWidth = 170;
    // Room under a control for its caption, and the gap above it.
    static constexpr int kCaptionHeight = 12;
    static constexpr int kCaptionGap = 3;

    ExplorerToolbar(FinderExplorerViewModel& model, AppSettings& settings, MainMenuActionHandler& handler,
                    TitleHoverState& hover, std::function<void(bool)> setTitleHovering, QWidget* parent = nullptr);

    // The view-mode menu's symbol for a mode (theme icon name); any unknown mode shows the list's.
    static QString viewModeIconName(const QString& mode);

    QToolButton* button(const QString& id) const;
    QMenu* viewMenu() const { return m_viewMenu; }
    QMenu* groupMenu() const { return m_groupMenu; }
    QMenu* pathMenu() const { return m_pathMenu; }
    QMenu* actionsMenu() const { return m_actionsMenu; }
    QLineEdit* searchField() const { return m_searchField; }
    // The collapsed title, cut in the middle to the room it has.
    ElidedLabel* folderTitle() const { return m_title; }
    // The box of the title: its symbol and name.
    QWidget* folderTitleBox() const { return m_titleBox; }
    QLabel* folderTitleSymbol() const { return m_titleSymbol; }
    // The captions under the controls, shown while the settings ask for them.
    QList<QLabel*> captions() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QToolButton* addButton(const QString& id, const QString& caption, const QString& tooltip, QLayout* into);
    void refresh();
    void refreshTitle();
    void fillPathMenu();
    void fillGroupMenu();
    void applyCaptions();
    // The control over room for its caption, in the interface language.
    QWidget* captioned(QWidget* control, const QString& english);
    void placeCaptions();
    void showTitleSymbol(bool shown);
    // The controls that lie on glass, with the opacity of their group.
    QList<std::pair<QWidget*, qreal>> glassControls() const;

    FinderExplorerViewModel& m_model;
    AppSettings& m_settings;
    MainMenuActionHandler& m_handler;
    TitleHoverState& m_hover;
    std::function<void(bool)> m_setTitleHovering;
    LiveTexts* m_texts = nullptr;
    QHash<QString, QToolButton*> m_buttons;
    struct Caption {
        QLabel* label;
        QWidget* room;
    };
    QList<Caption> m_captions;
    QWidget* m_titleBox = nullptr;
    QLabel* m_titleSymbol = nullptr;
    QPropertyAnimation* m_titleSymbolSlide = nullptr;
    QPropertyAnimation* m_titleSymbolFade = nullptr;
    bool m_titleSymbolShown = false;
    int m_titleSymbolWidth = 0;
    ElidedLabel* m_title = nullptr;
    QLabel* m_fullTitle = nullptr;
    QMenu* m_pathMenu = nullptr;
    QMenu* m_viewMenu = nullptr;
    QMenu* m_groupMenu = nullptr;
    QMenu* m_actionsMenu = nullptr;
    QWidget* m_nav = nullptr;
    QWidget* m_searchBox = nullptr;
    QLineEdit* m_searchField = nullptr;
    QWidget* m_pathBox = nullptr;
    QWidget* m_searchButtonBox = nullptr;
    QGraphicsOpacityEffect* m_titleFade = nullptr;
    QGraphicsOpacityEffect* m_menusFade = nullptr;
    QGraphicsOpacityEffect* m_rightFade = nullptr;
};

} // namespace kelvane
