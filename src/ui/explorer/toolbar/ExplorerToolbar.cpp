/*
 * Builds the explorer's toolbar row and keeps it in step with the explorer model. Clicks and typed
 * search text go to the model or the menu action handler, and the model's change signals come back
 * to refresh, which sets the buttons' states and visibility from the model. Captions and the full
 * folder title lie outside the layout as children of the toolbar, so placeCaptions and
 * refreshTitle position them by hand whenever something moves. The glass behind the controls is
 * painted by the toolbar itself, using the opacities of the groups that fade while the title is
 * expanded.
 */
#include "ui/explorer/toolbar/ExplorerToolbar.h"

#include "core/common/RawEnum.h"
#include "core/explorer/commands/MainMenuActionHandler.h"
#include "core/explorer/model/FinderExplorerViewModel.h"
#include "core/explorer/toolbar/ExplorerItems.h"
#include "core/explorer/tree/FileGroupKey.h"
#include "core/settings/AppSettings.h"
#include "platform/Compositor.h"
#include "ui/controls/ElidedLabel.h"
#include "ui/controls/LiquidGlass.h"
#include "ui/controls/LiveTexts.h"
#include "ui/controls/MenuText.h"
#include "ui/controls/Motion.h"
#include "ui/controls/SymbolIcon.h"
#include "ui/controls/Typography.h"
#include "ui/controls/VisualEffectView.h"
#include "ui/explorer/ExplorerStyle.h"
#include "ui/explorer/frame/TitleHoverState.h"
#include "ui/explorer/toolbar/ToolbarActionsMenu.h"
#include "ui/explorer/toolbar/ToolbarPaths.h"

#include <QApplication>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPropertyAnimation>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

namespace kelvane {

namespace {

// Each known id gives theme icon names together with a standard icon of the style as a fallback.
// An id without a branch, such as "view", is itself used as the theme name, with the plain file
// icon behind it.
QIcon symbol(const QString& id) {
    QStyle* style = QApplication::style();
    if (id == QLatin1String("back"))
        return explorerstyle::themeIcon({"go-previous"}, style->standardIcon(QStyle::SP_ArrowBack));
    if (id == QLatin1String("forward"))
        return explorerstyle::themeIcon({"go-next"}, style->standardIcon(QStyle::SP_ArrowForward));
    if (id == QLatin1String("path"))
        return explorerstyle::themeIcon({"folder-open", "folder"}, style->standardIcon(QStyle::SP_DirOpenIcon));
    if (id == QLatin1String("group"))
        return explorerstyle::themeIcon({"view-group", "view-sort"}, style->standardIcon(QStyle::SP_FileDialogListView));
    if (id == QLatin1String("share"))
        return explorerstyle::themeIcon({"mail-send", "document-send"}, style->standardIcon(QStyle::SP_DialogOpenButton));
    if (id == QLatin1String("tags"))
        return explorerstyle::themeIcon({"tag", "bookmark-new"}, style->standardIcon(QStyle::SP_FileDialogInfoView));
    if (id == QLatin1String("inspector"))
        return explorerstyle::themeIcon({"dialog-information"}, style->standardIcon(QStyle::SP_MessageBoxInformation));
    if (id == QLatin1String("action"))
        return explorerstyle::themeIcon({"open-menu", "view-more"}, style->standardIcon(QStyle::SP_TitleBarMenuButton));
    if (id == QLatin1String("search"))
        return explorerstyle::themeIcon({"edit-find", "system-search"}, style->standardIcon(QStyle::SP_FileDialogContentsView));
    return explorerstyle::themeIcon({id.toLatin1().constData()}, style->standardIcon(QStyle::SP_FileIcon));
}

} // namespace

// A mode without a branch of its own gets the details-list icon.
QString ExplorerToolbar::viewModeIconName(const QString& mode) {
    if (mode == QLatin1String("Icons"))
        return QStringLiteral("view-list-icons");
    if (mode == QLatin1String("Columns"))
        return QStringLiteral("view-split-left-right");
    if (mode == QLatin1String("Gallery"))
        return QStringLiteral("view-preview");
    return QStringLiteral("view-list-details");
}

// The model, settings, handler and hover state are kept by reference and must outlive the toolbar.
// The order of the body matters: texts first, then the controls, then the signals and event
// filters that reach those controls, and last the first refresh.
ExplorerToolbar::ExplorerToolbar(FinderExplorerViewModel& model, AppSettings& settings, MainMenuActionHandler& handler,
                                 TitleHoverState& hover, std::function<void(bool)> setTitleHovering, QWidget* parent)
    : QWidget(parent), m_model(model), m_settings(settings), m_handler(handler), m_hover(hover),
      m_setTitleHovering(std::move(setTitleHovering)) {
    setObjectName(QStringLiteral("explorerToolbar"));
    // Must exist before the first addButton or captioned call, since both register texts with it.
    m_texts = new LiveTexts(settings, this);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(18, 6, 18, 8);
    row->setSpacing(16);

    m_nav = new QWidget;
    auto* navLayout = new QHBoxLayout(m_nav);
    navLayout->setContentsMargins(0, 0, 0, 0);
    navLayout->setSpacing(0);
    addButton(QStringLiteral("back"), {}, QStringLiteral("Back"), navLayout);
    addButton(QStringLiteral("forward"), {}, QStringLiteral("Forward"), navLayout);
    row->addWidget(captioned(m_nav, QStringLiteral("Back/Forward")));
    connect(button(QStringLiteral("back")), &QToolButton::clicked, this, [this] { m_model.goBack(); });
    connect(button(QStringLiteral("forward")), &QToolButton::clicked, this, [this] { m_model.goForward(); });

    // The title: a folder symbol that slides in while the pointer rests on it, then the name.
    // The whole box takes the pointer, so the symbol appearing under it keeps the hover.
    m_titleBox = new QWidget;
    m_titleBox->setObjectName(QStringLiteral("folderTitleBox"));
    // Enter and Leave of the box reach eventFilter, which passes them on as the title's hover
    // state.
    m_titleBox->installEventFilter(this);
    auto* titleRow = new QHBoxLayout(m_titleBox);
    titleRow->setContentsMargins(0, 0, 0, 0);
    titleRow->setSpacing(0);
    m_titleSymbol = new QLabel;
    m_titleSymbol->setObjectName(QStringLiteral("folderTitleSymbol"));
    // The symbol is 80% of the title's size: a title of 15 gives a 12 pixel symbol, and 18 pixels
    // of open width once the gap of 6 is added.
    const int symbolSide = qRound(m_settings.debugFolderTitleSize() * 0.8);
    m_titleSymbol->setPixmap(symbolPixmap(QStringLiteral("folder.fill"), symbolSide,
                                          explorerstyle::secondaryText(palette()), devicePixelRatioF()));
    // The gap to the name travels with the symbol.
    m_titleSymbol->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_titleSymbolWidth = symbolSide + 6;
    m_titleSymbol->setFixedWidth(0);
    auto* symbolFade = new QGraphicsOpacityEffect(m_titleSymbol);
    symbolFade->setOpacity(0);
    m_titleSymbol->setGraphicsEffect(symbolFade);
    // The symbol's width, so the name moves aside as the symbol comes in.
    m_titleSymbolSlide = new QPropertyAnimation(m_titleSymbol, "minimumWidth", this);
    // The animation drives the minimum width alone. Copying each step into the fixed width moves
    // the maximum with it, so the label can both open and close again.
    connect(m_titleSymbolSlide, &QVariantAnimation::valueChanged, m_titleSymbol,
            [this](const QVariant& width) { m_titleSymbol->setFixedWidth(width.toInt()); });
    m_titleSymbolFade = new QPropertyAnimation(symbolFade, "opacity", this);
    for (QPropertyAnimation* animation : {m_titleSymbolSlide, m_titleSymbolFade})
        animation->setEasingCurve(QEasingCurve::InOutQuad);
    titleRow->addWidget(m_titleSymbol);
    m_title = new ElidedLabel(Qt::ElideMiddle);
    m_title->setFont(uiFont(m_settings.debugFolderTitleSize(), QFont::Bold));
    m_title->setObjectName(QStringLiteral("folderTitle"));
    m_title->setMaximumWidth(kTitleMaxWidth);
    m_title->setMinimumWidth(40);
    titleRow->addWidget(m_title);
    row->addWidget(m_titleBox);
    m_fullTitle = plainLabel({}, uiFont(m_settings.debugFolderTitleSize(), QFont::Bold));
    // This label belongs to no layout. refreshTitle sizes it and places it over the shortened
    // name.
    m_fullTitle->setParent(this);
    // The cut name gives way to the whole one, which lies on the row's own material.
    m_titleFade = new QGraphicsOpacityEffect(m_title);
    m_titleFade->setOpacity(1);
    m_title->setGraphicsEffect(m_titleFade);
    // While expanded, this label covers the title box and takes the pointer from it, so its own
    // Enter and Leave must count as hovering too.
    m_fullTitle->installEventFilter(this);
    m_fullTitle->hide();
    row->addStretch(1);

    auto* menus = new QWidget;
    auto* menusLayout = new QHBoxLayout(menus);
    menusLayout->setContentsMargins(0, 0, 0, 0);
    menusLayout->setSpacing(int(m_settings.debugPillSpacing()));
    for (const QString& id : {QStringLiteral("path"), QStringLiteral("view"), QStringLiteral("group")}) {
        const QString caption = id == QLatin1String("path")   ? QStringLiteral("Path")
                                : id == QLatin1String("view") ? QStringLiteral("View")
                                                              : QStringLiteral("Group");
        // No layout is passed, because captioned() puts the button into a box of its own together
        // with the room for its caption.
        QToolButton* pill = addButton(id, caption, caption, nullptr);
        pill->setPopupMode(QToolButton::InstantPopup);
        pill->setMinimumWidth(50);
        QWidget* box = captioned(pill, caption);
        menusLayout->addWidget(box);
        // The whole box is remembered, so that refresh hides the button along with its caption's
        // room.
        if (id == QLatin1String("path"))
            m_pathBox = box;
    }
    m_pathMenu = new QMenu(this);
    m_pathMenu->setObjectName(QStringLiteral("pathMenu"));
    button(QStringLiteral("path"))->setMenu(m_pathMenu);
    // Filled on each opening, so the entries come from the folder shown at that moment.
    connect(m_pathMenu, &QMenu::aboutToShow, this, &ExplorerToolbar::fillPathMenu);
    m_viewMenu = new QMenu(this);
    m_viewMenu->setObjectName(QStringLiteral("viewMenu"));
    for (const ExplorerItems::ViewModeEntry& entry : ExplorerItems::viewModes()) {
        QAction* action = m_viewMenu->addAction(QString());
        m_texts->add([this, action, title = entry.title] { action->setText(m_texts->text(title)); });
        action->setData(entry.mode);
        // The mode is copied into the lambda, since entry is a loop reference that no longer
        // exists when the action fires.
        connect(action, &QAction::triggered, this, [this, mode = entry.mode] { m_model.setViewMode(mode); });
    }
    button(QStringLiteral("view"))->setMenu(m_viewMenu);
    m_groupMenu = new QMenu(this);
    m_groupMenu->setObjectName(QStringLiteral("groupMenu"));
    button(QStringLiteral("group"))->setMenu(m_groupMenu);
    connect(m_groupMenu, &QMenu::aboutToShow, this, &ExplorerToolbar::fillGroupMenu);
    m_texts->add([this] { fillGroupMenu(); });
    // One effect fades all three pills together. It does not reach their captions or their glass,
    // which belong to the toolbar itself; placeCaptions and paintEvent read the expanded state and
    // this opacity for those.
    m_menusFade = new QGraphicsOpacityEffect(menus);
    m_menusFade->setOpacity(1);
    menus->setGraphicsEffect(m_menusFade);
    row->addWidget(menus);

    auto* right = new QWidget;
    auto* rightLayout = new QHBoxLayout(right);
    rightLayout->setContentsMargins(0, 0, 0, 0);
    rightLayout->setSpacing(int(m_settings.debugCircleSpacing()));
    const QList<std::pair<QString, QString>> controls{
        {QStringLiteral("share"), QStringLiteral("Share")},     {QStringLiteral("tags"), QStringLiteral("Edit Tags")},
        {QStringLiteral("inspector"), QStringLiteral("Inspect")}, {QStringLiteral("action"), QStringLiteral("Action")},
        {QStringLiteral("search"), QStringLiteral("Search")}};
    for (const auto& [id, caption] : controls) {
        QWidget* box = captioned(addButton(id, caption, caption, nullptr), caption);
        rightLayout->addWidget(box);
        if (id == QLatin1String("search"))
            m_searchButtonBox = box;
    }
    button(QStringLiteral("tags"))->setToolTip(QStringLiteral("Edit Tags"));
    button(QStringLiteral("inspector"))->setToolTip(QStringLiteral("EXIF Inspector & GPS Drawer (Ctrl+I)"));
    // setChecked has no effect on a button that is not checkable, so this must come before the
    // first refresh.
    button(QStringLiteral("inspector"))->setCheckable(true);
    button(QStringLiteral("share"))->setToolTip(QStringLiteral("Send by Mail"));
    connect(button(QStringLiteral("share")), &QToolButton::clicked, this,
            [this] { m_handler.share(m_handler.shareTargets()); });
    connect(button(QStringLiteral("tags")), &QToolButton::clicked, this,
            [this] { m_handler.revealItems(m_handler.orderedSelection()); });
    // toggled also fires when refresh calls setChecked. The comparison stops that from being
    // written back to the model it came from.
    connect(button(QStringLiteral("inspector")), &QToolButton::toggled, this, [this](bool on) {
        if (on != m_model.showEXIFInspector())
            m_model.setShowEXIFInspector(on);
    });
    m_actionsMenu = new QMenu(this);
    m_actionsMenu->setObjectName(QStringLiteral("actionsMenu"));
    button(QStringLiteral("action"))->setMenu(m_actionsMenu);
    button(QStringLiteral("action"))->setPopupMode(QToolButton::InstantPopup);
    button(QStringLiteral("action"))->setStyleSheet(QStringLiteral("QToolButton::menu-indicator { image: none; }"));
    connect(m_actionsMenu, &QMenu::aboutToShow, this,
            [this] { ToolbarActionsMenu::fill(m_actionsMenu, m_model, m_handler); });
    // The model is switched first: its change signal makes refresh show the search box, and the
    // field can then take the keyboard focus.
    connect(button(QStringLiteral("search")), &QToolButton::clicked, this, [this] {
        m_model.setIsSearchActive(true);
        m_searchField->setFocus();
    });

    m_searchBox = new QWidget;
    m_searchBox->setFixedWidth(kSearchWidth);
    auto* searchLayout = new QHBoxLayout(m_searchBox);
    searchLayout->setContentsMargins(0, 0, 0, 0);
    searchLayout->setSpacing(6);
    auto* magnifier = new QLabel;
    magnifier->setObjectName(QStringLiteral("searchSymbol"));
    magnifier->setPixmap(symbolPixmap(QStringLiteral("magnifyingglass"), 13, explorerstyle::secondaryText(palette()),
                                      devicePixelRatioF()));
    searchLayout->addWidget(magnifier);
    m_searchField = new QLineEdit;
    m_searchField->setObjectName(QStringLiteral("searchField"));
    m_texts->addPlaceholder(m_searchField, QStringLiteral("Search"));
    searchLayout->addWidget(m_searchField, 1);
    addButton(QStringLiteral("searchClose"), {}, QStringLiteral("Close Search"), searchLayout);
    // Replaces the icon that addButton chose from the id.
    button(QStringLiteral("searchClose"))
        ->setIcon(QIcon(symbolPixmap(QStringLiteral("xmark.circle.fill"), int(m_settings.debugToolbarIconSize()),
                                     explorerstyle::secondaryText(palette()), devicePixelRatioF())));
    // Typed, pasted or set by an assistive tool alike; the model's own writes come back equal.
    // The model hides the rows that do not match: nothing is listed from disk per keystroke.
    connect(m_searchField, &QLineEdit::textChanged, this, [this](const QString& text) {
        if (text != m_model.searchText())
            m_model.setSearchText(text);
    });
    connect(button(QStringLiteral("searchClose")), &QToolButton::clicked, this, [this] {
        // Cleared before the field goes, so every loaded item shows again.
        m_model.setSearchText(QString());
        m_model.setIsSearchActive(false);
    });
    rightLayout->addWidget(m_searchBox);
    m_rightFade = new QGraphicsOpacityEffect(right);
    m_rightFade->setOpacity(1);
    right->setGraphicsEffect(m_rightFade);
    row->addWidget(right);

    for (auto signal : {&FinderExplorerViewModel::historyIndexChanged})
        connect(&m_model, signal, this, &ExplorerToolbar::refresh);
    connect(&m_model, &FinderExplorerViewModel::historyChanged, this, &ExplorerToolbar::refresh);
    connect(&m_model, &FinderExplorerViewModel::currentFolderURLChanged, this, &ExplorerToolbar::refresh);
    connect(&m_model, &FinderExplorerViewModel::viewModeChanged, this, &ExplorerToolbar::refresh);
    connect(&m_model, &FinderExplorerViewModel::selectedNodeURLsChanged, this, &ExplorerToolbar::refresh);
    connect(&m_model, &FinderExplorerViewModel::focusedURLChanged, this, &ExplorerToolbar::refresh);
    connect(&m_model, &FinderExplorerViewModel::showEXIFInspectorChanged, this, &ExplorerToolbar::refresh);
    connect(&m_model, &FinderExplorerViewModel::isSearchActiveChanged, this, &ExplorerToolbar::refresh);
    // Setting a line edit's text moves its cursor to the end. Skipping equal text keeps the cursor
    // in place while the user types in the middle, and ends the round trip between field and
    // model.
    connect(&m_model, &FinderExplorerViewModel::searchTextChanged, this, [this](const QString& text) {
        if (m_searchField->text() != text)
            m_searchField->setText(text);
    });
    connect(&m_settings, &AppSettings::showToolbarLabelsChanged, this, &ExplorerToolbar::applyCaptions);
    connect(&m_settings, &AppSettings::disableTranslucencyChanged, this, qOverload<>(&QWidget::update));
    connect(&m_settings, &AppSettings::debugTranslucencyOpacityChanged, this, qOverload<>(&QWidget::update));
    connect(&m_hover, &TitleHoverState::expandedChanged, this, &ExplorerToolbar::refreshTitle);
    connect(&m_hover, &TitleHoverState::hoveringChanged, this, &ExplorerToolbar::refreshTitle);
    // The captions follow their controls wherever the row's layout puts them.
    for (const Caption& caption : m_captions) {
        // A caption has to move when any widget around its room moves, and the room gets no event
        // of its own for that. The filter therefore sits on the room and on each parent below the
        // toolbar. The walk ends only at the toolbar, so every box must already be in the row's
        // layout by now. Shared parents are met several times, which is harmless: Qt keeps a
        // filter object once per widget.
        for (QWidget* widget = caption.room; widget != this; widget = widget->parentWidget())
            widget->installEventFilter(this);
    }
    applyCaptions();
    refresh();
    // The folder's name is looked up through m_texts as well, so the title is registered for
    // updates like the other texts.
    m_texts->add([this] { refreshTitle(); });
}

// Wraps a control in a box with an empty strip below it, and returns the box for the caller to put
// into a layout. The caption label is a child of the toolbar rather than of the box, and
// m_captions pairs it with its strip so that placeCaptions can find where it belongs.
QWidget* ExplorerToolbar::captioned(QWidget* control, const QString& english) {
    auto* box = new QWidget;
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(kCaptionGap);
    layout->addWidget(control, 0, Qt::AlignHCenter);
    // The box keeps the caption's height but not its width: a caption never widens its control
    // or moves a neighbour. The caption itself lies over the toolbar, centred under the control.
    auto* room = new QWidget(box);
    room->setFixedHeight(kCaptionHeight);
    layout->addWidget(room);
    QLabel* label = plainLabel({}, uiFont(10), explorerstyle::secondaryText(), this);
    // The label can lie over a neighbouring control, so clicks must pass through it.
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_texts->add(label, english);
    m_captions.append({label, room});
    return box;
}

// Creates a button and files it under its id, which must be unique because a second insert would
// replace the first. With a null layout the button has no parent yet, and the caller has to place
// it.
QToolButton* ExplorerToolbar::addButton(const QString& id, const QString& caption, const QString& tooltip,
                                        QLayout* into) {
    auto* button = new QToolButton;
    button->setObjectName(QStringLiteral("toolbar.") + id);
    // Known by its caption where it has one, in the interface language; else by its tooltip.
    if (caption.isEmpty())
        button->setAccessibleName(tooltip);
    else
        m_texts->addAccessibleName(button, caption);
    button->setIcon(symbol(id));
    button->setIconSize(QSize(int(m_settings.debugToolbarIconSize()), int(m_settings.debugToolbarIconSize())));
    button->setAutoRaise(true);
    button->setFocusPolicy(Qt::TabFocus);
    const int side = int(m_settings.debugToolbarHeight());
    button->setMinimumSize(side, side);
    if (!tooltip.isEmpty())
        button->setToolTip(tooltip);
    if (into)
        into->addWidget(button);
    m_buttons.insert(id, button);
    return button;
}

// An unknown id gives null. The callers here use the result unchecked, so a button must be added
// before its id is asked for.
QToolButton* ExplorerToolbar::button(const QString& id) const {
    return m_buttons.value(id);
}

QList<QLabel*> ExplorerToolbar::captions() const {
    QList<QLabel*> labels;
    for (const Caption& caption : m_captions)
        labels.append(caption.label);
    return labels;
}

// Hiding the rooms gives their height back to the row. The title box has no caption of its own, so
// its bottom margin takes up the same gap and height to keep the name level with the buttons.
void ExplorerToolbar::applyCaptions() {
    const bool shown = m_settings.showToolbarLabels();
    for (const Caption& caption : m_captions)
        caption.room->setVisible(shown);
    // Level with the controls that carry captions.
    m_titleBox->layout()->setContentsMargins(0, 0, 0, shown ? kCaptionGap + kCaptionHeight : 0);
    placeCaptions();
}

// Shows, sizes and centres each caption over its room. A room's parent is the box made by
// captioned(). That box sits directly in the toolbar for Back/Forward, and inside a fading group
// for the others, which is how the grandparent test tells them apart.
void ExplorerToolbar::placeCaptions() {
    for (const Caption& caption : m_captions) {
        QWidget* room = caption.room;
        // A hidden control's caption goes with it, and so do those of the groups that fade out
        // while the title is expanded.
        const bool faded = m_hover.expanded() && room->parentWidget()->parentWidget() != this;
        // isVisibleTo ignores whether the toolbar itself is on screen, so captions are already
        // right before the first show.
        const bool shown = room->isVisibleTo(this) && !faded;
        caption.label->setVisible(shown);
        if (!shown)
            continue;
        caption.label->adjustSize();
        const QRect area(room->mapTo(this, QPoint(0, 0)), room->size());
        // The offset is negative when the caption is wider than its room. A 70 pixel label over a
        // 50 pixel room starting at 100 goes to 90 and sticks out by 10 on both sides.
        caption.label->move(area.left() + (area.width() - caption.label->width()) / 2,
                            area.top() + (area.height() - caption.label->height()) / 2);
        caption.label->raise();
    }
}

// The event filter watches only widgets inside the toolbar, so its own resize is handled here.
void ExplorerToolbar::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    placeCaptions();
}

// Slides and fades the symbol in or out. refreshTitle calls this on every refresh, so an unchanged
// state returns early instead of restarting the motion.
void ExplorerToolbar::showTitleSymbol(bool shown) {
    if (shown == m_titleSymbolShown)
        return;
    m_titleSymbolShown = shown;
    const int duration = motion::enabled() ? 200 : 0;
    // No start value is set, so each animation begins at the current width or opacity. A pointer
    // that leaves halfway makes the symbol turn back from where it is. A duration of 0 jumps
    // straight to the end value.
    m_titleSymbolSlide->stop();
    m_titleSymbolFade->stop();
    m_titleSymbolSlide->setDuration(duration);
    m_titleSymbolFade->setDuration(duration);
    m_titleSymbolSlide->setEndValue(shown ? m_titleSymbolWidth : 0);
    m_titleSymbolFade->setEndValue(shown ? 1.0 : 0.0);
    m_titleSymbolSlide->start();
    m_titleSymbolFade->start();
}

// Reads everything from the model again instead of tracking which signal arrived, so it can be
// called at any time once the constructor has made the controls.
void ExplorerToolbar::refresh() {
    button(QStringLiteral("back"))->setEnabled(m_model.historyIndex() > 0);
    button(QStringLiteral("forward"))->setEnabled(m_model.canGoForward());
    button(QStringLiteral("view"))->setIcon(QIcon::fromTheme(viewModeIconName(m_model.viewMode()),
                                                            symbol(QStringLiteral("view"))));
    button(QStringLiteral("view"))->setProperty("modeIcon", viewModeIconName(m_model.viewMode()));
    button(QStringLiteral("tags"))->setEnabled(!m_model.selectedNodeURLs().isEmpty());
    button(QStringLiteral("share"))->setEnabled(MainMenuActionHandler::canShare(m_handler.shareTargets()));
    button(QStringLiteral("inspector"))->setChecked(m_model.showEXIFInspector());
    m_pathBox->setVisible(toolbarpaths::showsPathButton(m_model.currentFolderURL()));
    // Both lines read the same flag, so the search button gives way to the field and returns when
    // the search ends.
    m_searchButtonBox->setVisible(!m_model.isSearchActive());
    m_searchBox->setVisible(m_model.isSearchActive());
    refreshTitle();
}

// Sets both forms of the title and switches between them. The path is cleaned so that
// "/Volumes/Data/" yields "Data"; the root has no file name and is shown as "/".
void ExplorerToolbar::refreshTitle() {
    const QString name = m_texts->text(QFileInfo(QDir::cleanPath(m_model.currentFolderURL())).fileName());
    const QString shown = name.isEmpty() ? QStringLiteral("/") : name;
    m_title->setFullText(shown);
    m_fullTitle->setText(shown);
    showTitleSymbol(m_hover.hovering());
    const bool expanded = m_hover.expanded();
    // The full name may run over the faded controls to its right.
    m_titleFade->setOpacity(expanded ? 0 : 1);
    m_menusFade->setOpacity(expanded ? 0 : 1);
    m_rightFade->setOpacity(expanded ? 0 : 1);
    update(); // their glass goes with them
    placeCaptions();
    if (expanded) {
        // The height has to be final before the label is centred on the shortened name below.
        m_fullTitle->adjustSize();
        // Over the collapsed name, centred on it as the layout centres that.
        const QRect collapsed(m_title->mapTo(this, QPoint(0, 0)), m_title->size());
        m_fullTitle->move(collapsed.left(), collapsed.center().y() - m_fullTitle->height() / 2);
        m_fullTitle->raise();
    }
    // Shown only after it has been moved, so it does not appear at an old position first.
    m_fullTitle->setVisible(expanded);
}

// Rebuilds the menu from the folders that pathAncestors gives for the current folder. clear()
// deletes the old actions the menu owns, and their connections go with them.
void ExplorerToolbar::fillPathMenu() {
    m_pathMenu->clear();
    for (const QString& folder : toolbarpaths::pathAncestors(m_model.currentFolderURL())) {
        QAction* action = m_pathMenu->addAction(menuText(toolbarpaths::ancestorTitle(folder)));
        action->setData(folder);
        connect(action, &QAction::triggered, this, [this, folder] { m_model.navigateTo(folder, true); });
    }
}

// The check mark is set from the model only here. Refilling on each opening therefore shows the
// current grouping, even if it was changed elsewhere.
void ExplorerToolbar::fillGroupMenu() {
    m_groupMenu->clear();
    for (FileGroupKey key : allCases<FileGroupKey>()) {
        QAction* action = m_groupMenu->addAction(m_texts->text(rawValue(key)));
        action->setCheckable(true);
        action->setChecked(m_model.groupBy() == key);
        action->setData(rawValue(key));
        connect(action, &QAction::triggered, this, [this, key] { m_model.setGroupBy(key); });
        // The separator sets the ungrouped choice apart from the real keys.
        if (key == FileGroupKey::none)
            m_groupMenu->addSeparator();
    }
}

// Serves two sets of widgets: the title box and full title report hovering, and the caption rooms
// with their parents trigger a new placement. The labels moved by placeCaptions are not watched,
// so placing them does not call back into this filter. Events are passed on to the base class and
// not swallowed.
bool ExplorerToolbar::eventFilter(QObject* watched, QEvent* event) {
    if ((watched == m_titleBox || watched == m_fullTitle) && m_setTitleHovering) {
        if (event->type() == QEvent::Enter)
            m_setTitleHovering(true);
        else if (event->type() == QEvent::Leave)
            m_setTitleHovering(false);
    } else {
        switch (event->type()) {
        case QEvent::Move:
        case QEvent::Resize:
        case QEvent::Show:
        case QEvent::Hide:
            placeCaptions();
            break;
        default:
            break;
        }
    }
    return QWidget::eventFilter(watched, event);
}

// Pairs each control that has glass behind it with the opacity of its group. Back and Forward
// share one piece and do not fade, hence the fixed 1.0; the search buttons and field follow the
// right group.
QList<std::pair<QWidget*, qreal>> ExplorerToolbar::glassControls() const {
    QList<std::pair<QWidget*, qreal>> controls{{m_nav, 1.0}};
    for (const char* id : {"path", "view", "group"})
        controls.append({button(QLatin1String(id)), m_menusFade->opacity()});
    for (const char* id : {"share", "tags", "inspector", "action", "search"})
        controls.append({button(QLatin1String(id)), m_rightFade->opacity()});
    controls.append({m_searchBox, m_rightFade->opacity()});
    return controls;
}

// A parent paints before its children, so the fill and the glass end up beneath the buttons. The
// row's colour is thinned by the opacity setting only while translucency is in effect.
void ExplorerToolbar::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const bool translucent = VisualEffectView::isTranslucent(m_settings, Compositor::system(),
                                                             VisualEffectView::Blending::withinWindow);
    QColor row = VisualEffectView::fillColor(VisualEffectView::Material::headerView, palette(), translucent);
    if (translucent)
        row.setAlphaF(row.alphaF() * float(m_settings.debugTranslucencyOpacity()));
    painter.fillRect(rect(), row);

    for (const auto& [control, opacity] : glassControls()) {
        // Hidden controls, such as the search box while no search is active, would otherwise leave
        // an empty piece of glass at their last position.
        if (!control->isVisibleTo(this) || opacity <= 0)
            continue;
        painter.setOpacity(opacity);
        const QRectF area(control->mapTo(this, QPoint(0, 0)), control->size());
        paintLiquidGlass(painter, area, kGlassRadius, translucent, palette());
    }
    painter.setOpacity(1);
    // The line between back and forward.
    const QRect back(button(QStringLiteral("back"))->mapTo(this, QPoint(0, 0)), button(QStringLiteral("back"))->size());
    QColor line = palette().color(QPalette::WindowText);
    line.setAlphaF(0.25f);
    // QRect::right() is the last pixel inside the button, not its edge. A button at 18 with a
    // width of 28 has right() 45, so the line spans 45.5 to 46.5, centred on the seam at 46. It is
    // 20 pixels tall around the button's middle.
    painter.fillRect(QRectF(back.right() + 0.5, back.center().y() - 10, 1, 20), line);
}

} // namespace kelvane
