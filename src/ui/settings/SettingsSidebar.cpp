/*
 * Shows a search field above the list of settings panes and keeps both in step with the view
 * model. Typed text goes to the view model, whose query signal makes the list model reload its
 * filtered panes. A row picked in the list sets the view model's selected pane, and that change or
 * a list reset leads to showSelection(), which highlights the matching row with signals blocked so
 * that nothing circles back. An event filter tracks whether the keyboard or the mouse was used
 * last, and the row delegate reads this to decide on the focus rectangle.
 */
#include "ui/settings/SettingsSidebar.h"

#include "core/settings/AppSettings.h"
#include "core/settings/L10n.h"
#include "core/settings/Theme.h"
#include "ui/controls/FocusRing.h"
#include "ui/controls/LiveTexts.h"
#include "ui/controls/SymbolIcon.h"
#include "ui/controls/Typography.h"
#include "ui/controls/VisualEffectView.h"
#include "ui/settings/SettingsViewModel.h"

#include <QFocusEvent>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHelpEvent>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPainter>
#include <QPainterPath>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QToolTip>
#include <QVBoxLayout>

namespace kelvane {

namespace {

// The pane's coloured tile with its symbol in white.
QIcon paneTile(SettingsPane pane, qreal devicePixelRatio) {
    // Sized in device pixels: a ratio of 2 gives 44 by 44. With the ratio set on the pixmap, the
    // painting below still uses 22 by 22 coordinates.
    QPixmap tile(QSize(22, 22) * devicePixelRatio);
    tile.setDevicePixelRatio(devicePixelRatio);
    // A new pixmap's content is undefined, so without this the corners outside the rounded shape
    // could show rubbish.
    tile.fill(Qt::transparent);
    QPainter painter(&tile);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(settingsPaneColor(pane));
    painter.drawRoundedRect(QRectF(0, 0, 22, 22), 6, 6);
    // An offset of 4 centres the symbol: (22 - 14) / 2.
    painter.drawPixmap(4, 4, symbolPixmap(settingsPaneIconName(pane), 14, Qt::white, devicePixelRatio));
    painter.end();
    // The tile keeps its colours on the selected row, which the toolkit would tint.
    QIcon icon;
    icon.addPixmap(tile, QIcon::Normal);
    icon.addPixmap(tile, QIcon::Selected);
    return icon;
}

// The magnifier and a frameless text field on a faint rounded fill.
class SearchBox : public QWidget {
public:
    SearchBox(QLineEdit* field, QWidget* parent) : QWidget(parent), m_field(field) {
        auto* row = new QHBoxLayout(this);
        row->setContentsMargins(8, 5, 8, 5);
        row->setSpacing(6);
        auto* symbol = new QLabel(this);
        symbol->setPixmap(symbolPixmap(QStringLiteral("magnifyingglass"), 11,
                                       palette().color(QPalette::PlaceholderText), devicePixelRatioF()));
        // The box becomes the field's parent, so the field lives as long as the box that points to
        // it.
        field->setParent(this);
        field->setFrame(false);
        field->setFont(uiFont(field->font(), 12));
        QPalette clear = field->palette();
        // Lets the box's own faint fill show through the field.
        clear.setColor(QPalette::Base, Qt::transparent);
        field->setPalette(clear);
        // Focus goes to the field, not to the box, so the box has to watch the field to know when
        // to repaint its ring.
        field->installEventFilter(this);
        row->addWidget(symbol);
        row->addWidget(field, 1);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut)
            update(); // the ring goes round the whole box
        return QWidget::eventFilter(watched, event);
    }

    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath shape;
        shape.addRoundedRect(QRectF(rect()), 8, 8);
        // Taking the text colour at 6% opacity makes the fill follow a light or dark palette.
        QColor fill = palette().color(QPalette::WindowText);
        fill.setAlphaF(0.06f);
        painter.fillPath(shape, fill);
        paintFocusRing(painter, *m_field, QRectF(rect()).adjusted(0.75, 0.75, -0.75, -0.75), 8);
    }

private:
    QLineEdit* m_field;
};

// Rows exactly as wide as the list, whatever their title: one too long for its row is cut short
// with an ellipsis and shows whole as its tooltip. The focus rectangle is drawn only while the
// sidebar says the keyboard moved.
class PaneRowDelegate : public QStyledItemDelegate {
public:
    PaneRowDelegate(QListView* list, const SettingsSidebar* sidebar)
        : QStyledItemDelegate(list), m_list(list), m_sidebar(sidebar) {}

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        // The option is const, so the focus flag is cleared on a copy.
        QStyleOptionViewItem row = option;
        if (!m_sidebar->showsRowFocus())
            row.state &= ~QStyle::State_HasFocus;
        QStyledItemDelegate::paint(painter, row, index);
    }

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        QSize size = QStyledItemDelegate::sizeHint(option, index);
        // The spacing lies on both sides of a row: a viewport 172 wide with spacing 2 gives 168.
        // The floor of 1 keeps the width positive before the list has been laid out.
        size.setWidth(std::max(1, m_list->viewport()->width() - 2 * m_list->spacing()));
        return size;
    }

    bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override {
        if (event->type() != QEvent::ToolTip || !index.isValid())
            return QStyledItemDelegate::helpEvent(event, view, option, index);
        QStyleOptionViewItem item = option;
        // Fills in the row's text and icon, which the style needs to work out the space left for
        // the title.
        initStyleOption(&item, index);
        const QStyle* style = view->style();
        const QRect text = style->subElementRect(QStyle::SE_ItemViewItemText, &item, view);
        const QString title = index.data(Qt::DisplayRole).toString();
        // The selected row's bold title is the widest it gets.
        QFont bold = item.font;
        bold.setWeight(QFont::DemiBold);
        if (QFontMetrics(bold).horizontalAdvance(title) <= text.width()) {
            // Takes down a tip still showing from another row. Returning true marks the event as
            // handled.
            QToolTip::hideText();
            return true;
        }
        // The row's rectangle makes the tip go away once the pointer leaves the row.
        QToolTip::showText(event->globalPos(), title, view, option.rect);
        return true;
    }

private:
    QListView* m_list;
    const SettingsSidebar* m_sidebar;
};

} // namespace

SettingsPaneListModel::SettingsPaneListModel(SettingsViewModel& model, AppSettings& settings, QObject* parent)
    : QAbstractListModel(parent), m_model(model), m_settings(settings), m_panes(model.filteredPanes()) {
    connect(&model, &SettingsViewModel::searchQueryChanged, this, &SettingsPaneListModel::reload);
    // A new language alters the titles but not which rows exist, so the rows are refreshed in
    // place and the selection survives. An empty list has no first or last index to report.
    connect(&settings, &AppSettings::appLanguageChanged, this, [this] {
        if (!m_panes.isEmpty())
            emit dataChanged(index(0), index(int(m_panes.size()) - 1), {Qt::DisplayRole, Qt::AccessibleTextRole});
    });
}

int SettingsPaneListModel::rowCount(const QModelIndex& parent) const {
    // A flat list: the rows have no children, so a valid parent has none to count.
    return parent.isValid() ? 0 : int(m_panes.size());
}

QVariant SettingsPaneListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= m_panes.size())
        return {};
    const SettingsPane pane = m_panes.at(index.row());
    switch (role) {
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole:
        return L10n::t(settingsPaneTitle(pane), m_settings.appLanguage());
    case Qt::DecorationRole:
        // Drawn afresh on each request, at the highest pixel ratio among the screens.
        return paneTile(pane, qApp->devicePixelRatio());
    case Qt::UserRole:
        // Identifies the pane whatever the search has done to the row numbers.
        return int(pane);
    default:
        return {};
    }
}

void SettingsPaneListModel::reload() {
    const QList<SettingsPane> panes = m_model.filteredPanes();
    // A reset drops the view's selection and current row, so it is avoided when a changed query
    // leaves the same panes.
    if (panes == m_panes)
        return;
    beginResetModel();
    // The list may change only between the begin and end calls; modelReset follows, when
    // showSelection() can already look up the new rows.
    m_panes = panes;
    endResetModel();
}

SettingsSidebar::SettingsSidebar(SettingsViewModel& model, AppSettings& settings, Compositor& compositor,
                                 QWidget* parent)
    : QWidget(parent), m_model(model), m_rows(new SettingsPaneListModel(model, settings, this)),
      m_background(VisualEffectView::under(this, VisualEffectView::Material::sidebar, settings, compositor)) {
    setObjectName(QStringLiteral("settingsSidebar"));
    setFixedWidth(200);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(14, 14, 14, 14);
    column->setSpacing(8);
    auto* texts = new LiveTexts(settings, this);
    m_search = new QLineEdit(this);
    m_search->setObjectName(QStringLiteral("settingsSearch"));
    texts->addPlaceholder(m_search, QStringLiteral("Search"));
    // Set before the connection below, so the starting text is not sent back to the model.
    m_search->setText(model.searchQuery());
    // Typed, pasted or set by an assistive tool alike.
    connect(m_search, &QLineEdit::textChanged, &model, [&model](const QString& text) {
        if (text != model.searchQuery())
            model.setSearchQuery(text);
    });
    m_list = new QListView(this);
    m_list->setObjectName(QStringLiteral("settingsPanes"));
    texts->addAccessibleName(m_list, QStringLiteral("Settings"));
    // Must come before the selectionModel() connections below, because setting a model gives the
    // view a new selection model.
    m_list->setModel(m_rows);
    // The view does not take ownership of a delegate; the list passed as its parent deletes it.
    m_list->setItemDelegate(new PaneRowDelegate(m_list, this));
    // Keys and focus reach the list itself while mouse presses reach its viewport, so both are
    // watched.
    m_list->installEventFilter(this);
    m_list->viewport()->installEventFilter(this);
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_list->setTextElideMode(Qt::ElideRight);
    m_list->setResizeMode(QListView::Adjust); // rows take the list's width once it has one
    m_list->setIconSize(QSize(22, 22));
    m_list->setSpacing(2);
    m_list->setFrameShape(QFrame::NoFrame);
    // The selected weight of 600 matches the DemiBold that the delegate measures for its tooltip;
    // change the two together.
    m_list->setStyleSheet(QStringLiteral(
        "QListView { background: transparent; }"
        "QListView::item { padding: 6px 8px; border-radius: 8px; }"
        "QListView::item:selected { color: white; font-weight: 600; background: ") +
        purpleRedGradientStyle() + QStringLiteral("; }"));
    auto* searchBox = new SearchBox(m_search, this);
    searchBox->setObjectName(QStringLiteral("settingsSearchBox"));
    column->addWidget(searchBox);
    column->addSpacing(6);
    column->addWidget(m_list, 1);

    // Follows arrow keys and clicks. An invalid current row is ignored, so the model keeps its
    // pane when the list has no current row.
    connect(m_list->selectionModel(), &QItemSelectionModel::currentChanged, this, [this](const QModelIndex& current) {
        if (current.isValid())
            m_model.setSelectedPane(m_rows->paneAt(current.row()));
    });
    // An assistive tool selects a row without making it current: the selected row is the pane.
    connect(m_list->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this](const QItemSelection& selected) {
                // Holds just the newly selected rows, so it is empty when a row was merely
                // unselected.
                if (!selected.isEmpty())
                    m_model.setSelectedPane(m_rows->paneAt(selected.indexes().first().row()));
                showSelection(); // a row unselected that way stays selected
            });
    // Connected after setModel(), so the view's own reset has already dropped the selection when
    // this puts it back.
    connect(m_rows, &QAbstractItemModel::modelReset, this, &SettingsSidebar::showSelection);
    connect(&model, &SettingsViewModel::selectedPaneChanged, this, &SettingsSidebar::showSelection);
    showSelection();
}

bool SettingsSidebar::showsRowFocus() const {
    // The flag outlives a loss of focus, hence the second test.
    return m_keyboardMoved && m_list->hasFocus();
}

bool SettingsSidebar::eventFilter(QObject* watched, QEvent* event) {
    // Starts from the present value, so events not handled below leave it alone.
    bool moved = m_keyboardMoved;
    switch (event->type()) {
    case QEvent::KeyPress:
        moved = watched == m_list;
        break;
    case QEvent::FocusIn: {
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        if (watched != m_list)
            break;
        // Tabbing in shows the rectangle and clicking in hides it; other reasons, such as a closed
        // popup, keep the earlier state.
        if (reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason || reason == Qt::ShortcutFocusReason)
            moved = true;
        else if (reason == Qt::MouseFocusReason)
            moved = false;
        break; // back from another window or a menu: as it was
    }
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
        // The filter runs before the view handles the press, so the rectangle is already off when
        // the clicked row is repainted.
        moved = false;
        break;
    default:
        break;
    }
    if (moved != m_keyboardMoved) {
        m_keyboardMoved = moved;
        // The rows are painted on the viewport, so that is what needs the update.
        m_list->viewport()->update();
    }
    return QWidget::eventFilter(watched, event);
}

// Highlights the selected pane's row; none when the search hides it.
void SettingsSidebar::showSelection() {
    const int row = m_rows->rowOf(m_model.selectedPane());
    QItemSelectionModel* selection = m_list->selectionModel();
    // Without the block, the changes below would run the handlers that set the model's pane and
    // call this method again. It also silences the view's own repaint, hence the explicit viewport
    // updates.
    const QSignalBlocker block(selection);
    if (row < 0) {
        // Clears the current row as well as the selection. The model's pane is untouched, so its
        // highlight returns once the search lets the row back in.
        selection->clear();
        m_list->viewport()->update();
        return;
    }
    selection->setCurrentIndex(m_rows->index(row), QItemSelectionModel::ClearAndSelect);
    m_list->viewport()->update();
}

} // namespace kelvane
