/*
 * Shows the rack's items as hangers and turns pointer, keyboard and menu input into calls on the
 * rack model. Input rarely changes the hangers directly: it changes the model, whose signals lead
 * back to sync, which rebuilds hanger states, flights, positions and the button bar from the
 * model. The hovered item is the model's and serves pointer and keyboard alike, so m_pointerItem
 * and m_keyboardChoice record which of them holds it. The bar's place is also published through
 * RackDragOut, and hovering and dragging are held back while the pointer is over it.
 */
#include "ui/rackview/HangerRow.h"

#include "ui/rackview/HangerRowAccessible.h"

#include "core/rack/PhotoRackManager.h"
#include "core/rack/cloth/HangingCloth.h"
#include "core/settings/L10n.h"
#include "core/settings/Theme.h"
#include "ui/controls/LiveTexts.h"
#include "ui/controls/SymbolIcon.h"
#include "ui/controls/TransientMenu.h"
#include "ui/controls/Typography.h"
#include "ui/rackview/ActiveItemButtonBar.h"
#include "ui/rackview/DenseHangingClothesItem.h"
#include "ui/rackview/RackDragOut.h"
#include "ui/rackview/RackGeometry.h"
#include "ui/rackview/RackIcons.h"
#include "ui/rackview/RackSpring.h"

#include <QAccessible>
#include <QApplication>
#include <QContextMenuEvent>
#include <QFontMetricsF>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QTimer>

#include <algorithm>

namespace kelvane {

namespace {
const RackAnimation kHoverSpring = RackAnimation::spring(0.24, 0.65);
// Time for the pointer to cross from a hanger to the button bar before the hanger stops being the
// hovered one.
constexpr int kLeaveDelayMs = 160;
constexpr double kDragDistance = 3;
constexpr double kButtonsY = 12;
} // namespace

HangerRow::HangerRow(const RackViewServices& services, QWidget* parent)
    : QWidget(parent), m_services(services), m_rack(services.rack) {
    HangerRowAccessible::install();
    setObjectName(QStringLiteral("rackHangers"));
    auto* texts = new LiveTexts(services.settings, this);
    texts->addAccessibleName(this, QStringLiteral("SCREENSHOT CLOTHES RACK"));
    texts->add([this] { update(); }); // the drop prompt is drawn in words
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_TranslucentBackground);

    m_bar = new ActiveItemButtonBar(this);
    m_bar->hide();
    connect(m_bar, &ActiveItemButtonBar::frameChanged, this, &HangerRow::publishButtonsFrame);
    // On the bar the pointer is no longer over the hanger, so the bar's item is made the hovered
    // one again; otherwise the bar would hide under the pointer.
    connect(m_bar, &ActiveItemButtonBar::hoverChanged, this, [this](bool hovering) {
        m_rack.isHoveringButtons = hovering;
        if (hovering)
            m_rack.setHoveredItemID(m_bar->item().id);
    });
    // The hover flag makes pointerEntered and beginDrag return early, so it is cleared by hand
    // before an action that takes the user away from the bar, without waiting for the pointer to
    // leave.
    auto leaveBar = [this] {
        m_rack.isHoveringButtons = false;
        RackDragOut::activeButtonsFrame = QRectF();
    };
    connect(m_bar, &ActiveItemButtonBar::pinRequested, this, [this] { m_rack.togglePin(m_bar->item()); });
    connect(m_bar, &ActiveItemButtonBar::markupRequested, this, [this, leaveBar] {
        const RackPhotoItem item = m_bar->item();
        leaveBar();
        if (m_services.showPreview)
            m_services.showPreview(item, true);
    });
    connect(m_bar, &ActiveItemButtonBar::basketRequested, this, [this, leaveBar] {
        // The item is copied first, because removing it can run sync, which may hide the bar or
        // give it another item.
        const RackPhotoItem item = m_bar->item();
        leaveBar();
        m_rack.removePhotos({item});
    });

    // All these signals lead to the same sync, which reads the whole model again, so the order in
    // which they arrive does not matter.
    for (auto signal : {&PhotoRackManager::itemsChanged, &PhotoRackManager::selectedIDsChanged,
                        &PhotoRackManager::activeDraggedIDChanged, &PhotoRackManager::activeDraggedIDsChanged,
                        &PhotoRackManager::hoveredItemIDChanged, &PhotoRackManager::flightsChanged})
        connect(&m_rack, signal, this, &HangerRow::sync);
    // The rack may already hold items from before the signals were connected.
    sync();
}

HangerRow::~HangerRow() {
    // The published frame lives outside this row, and would go on marking the place of a bar that
    // is gone.
    RackDragOut::activeButtonsFrame = QRectF();
    // The flight springs have no parent, so the hash owns them.
    qDeleteAll(m_flightProgress);
}

// Gives a copy, or nothing if the item has left the rack. Callers hold ids across presses and
// drags, during which that can happen.
std::optional<RackPhotoItem> HangerRow::rackItem(const QUuid& id) const {
    for (const RackPhotoItem& item : m_rack.items()) {
        if (item.id == id)
            return item;
    }
    return std::nullopt;
}

int HangerRow::rackIndex(const QUuid& id) const {
    const QList<RackPhotoItem> items = m_rack.items();
    for (qsizetype i = 0; i < items.size(); ++i) {
        if (items[i].id == id)
            return static_cast<int>(i);
    }
    return -1;
}

// Walks the rack instead of m_items, because a hash has no order of its own. The result follows
// the rack from left to right, leaving out items without a hanger.
QList<DenseHangingClothesItem*> HangerRow::hangers() const {
    QList<DenseHangingClothesItem*> out;
    for (const RackPhotoItem& item : m_rack.items()) {
        if (DenseHangingClothesItem* hanger = m_items.value(item.id))
            out.append(hanger);
    }
    return out;
}

// Brings the widgets in line with the model: it makes or updates a hanger for each item, deletes
// those whose item is gone, retargets the flights, and then places everything. It can be called at
// any time, since hangers and springs that exist are kept and their motion goes on.
void HangerRow::sync() {
    const QList<RackPhotoItem> items = m_rack.items();
    QSet<QUuid> present;
    const QSet<QUuid> selected = m_rack.selectedIDs();
    const QSet<QUuid> dragged = m_rack.activeDraggedIDs();
    for (qsizetype i = 0; i < items.size(); ++i) {
        const RackPhotoItem& item = items[i];
        present.insert(item.id);
        DenseHangingClothesItem* hanger = m_items.value(item.id);
        if (!hanger) {
            auto cloth = std::make_unique<HangingCloth>(m_services.clock, m_services.makeTicker());
            hanger = new DenseHangingClothesItem(item, std::move(cloth), this);
            connect(hanger, &DenseHangingClothesItem::changed, this, qOverload<>(&QWidget::update));
            m_items.insert(item.id, hanger);
        }
        DenseHangingClothesItem::State state;
        // A bundle drag has one lead item and a set of ids, and being either is enough. A dragged
        // hanger also counts as inspected, so it stays turned to the front when the hover moves
        // away.
        state.dragged = m_rack.activeDraggedID() == item.id || dragged.contains(item.id);
        state.inspected = m_rack.hoveredItemID() == item.id || state.dragged;
        state.selected = selected.contains(item.id);
        hanger->update(item, static_cast<int>(i), state, kHoverSpring);
        hanger->motion().setHovered(m_rack.hoveredItemID() == item.id);
    }
    // The iterator moves on through erase when an entry goes and by ++ when it stays; stepping an
    // erased iterator would be invalid.
    for (auto it = m_items.begin(); it != m_items.end();) {
        if (present.contains(it.key())) {
            ++it;
            continue;
        }
        delete it.value();
        it = m_items.erase(it);
    }

    // Flights into the basket: progress follows the model's curve.
    const QHash<QUuid, BasketFlight> flights = m_rack.flights();
    for (auto it = m_flightProgress.begin(); it != m_flightProgress.end();) {
        if (flights.contains(it.key())) {
            ++it;
            continue;
        }
        delete it.value();
        it = m_flightProgress.erase(it);
    }
    for (auto it = flights.cbegin(); it != flights.cend(); ++it) {
        // The reference is to the entry in the hash: a new flight finds a null pointer there and
        // fills it in place. Its spring starts at 0, so the flight sets out from the hanger's own
        // position.
        RackSpring*& spring = m_flightProgress[it.key()];
        if (!spring) {
            spring = new RackSpring(0);
            // A tick needs new positions only. Calling sync here would set the spring's target
            // again from inside its own callback.
            spring->changed = [this] { relayout(); };
        }
        spring->animateTo(it.value().progress, m_rack.currentAnimation());
    }

    // Placement comes first, so that the bounds gathered below belong to the hangers' new places.
    relayout();
    syncButtonBar();

    QRectF overflow;
    for (DenseHangingClothesItem* hanger : std::as_const(m_items)) {
        // Inspected hangers are given a margin of 20, and 40 below: settled bounds of 50 x 80
        // count as 90 x 140. With none inspected the result is an empty rectangle. The signal is
        // sent only when the union changes.
        if (hanger->state().inspected)
            overflow = overflow.united(hanger->settledBounds().adjusted(-20, -20, 20, 40));
    }
    if (overflow != m_overflow) {
        m_overflow = overflow;
        emit overflowChanged();
    }
    update();
}

// Places hangers from the origin, the spacing for the current count and any flight offset. With a
// spacing of 30 the third hanger stands 60 to the right of the origin.
void HangerRow::relayout() {
    const QList<RackPhotoItem> items = m_rack.items();
    const double spacing = RackGeometry::hangerSpacing(items.size());
    const QHash<QUuid, BasketFlight> flights = m_rack.flights();
    for (qsizetype i = 0; i < items.size(); ++i) {
        DenseHangingClothesItem* hanger = m_items.value(items[i].id);
        if (!hanger)
            continue;
        QPointF offset;
        if (const auto flight = flights.constFind(items[i].id); flight != flights.cend()) {
            BasketFlight shown = *flight;
            // The model holds the progress a flight is heading for; the spring holds how far it is
            // now. The copy lets the effect be worked out from the latter without changing the
            // model's flight.
            if (const RackSpring* spring = m_flightProgress.value(items[i].id))
                shown.progress = spring->value();
            offset = BasketFlightEffect{shown}.translation();
        }
        hanger->setOrigin(m_origin + QPointF(static_cast<double>(i) * spacing, 0) + offset);
    }
}

void HangerRow::setOrigin(QPointF origin) {
    if (origin == m_origin)
        return;
    m_origin = origin;
    relayout();
    // The bar is placed from the same origin as the hangers and has to move with them.
    syncButtonBar();
}

QRectF HangerRow::overflowBounds() const {
    return m_overflow;
}

// The bar belongs to the hovered item and is hidden during a drag, when nothing is hovered, or
// when the hovered item is no longer in the rack. Hiding it also empties the published frame,
// which would otherwise go on blocking the hangers there.
void HangerRow::syncButtonBar() {
    const QUuid hovered = m_rack.hoveredItemID();
    const int index = hovered.isNull() ? -1 : rackIndex(hovered);
    if (!m_rack.activeDraggedID().isNull() || index < 0) {
        // isHidden tells whether the bar itself was hidden, even while the row's window is not on
        // screen; isVisible would be false in both cases.
        if (!m_bar->isHidden()) {
            m_bar->hide();
            RackDragOut::activeButtonsFrame = QRectF();
        }
        return;
    }
    m_bar->setItem(m_rack.items()[index]);
    const double spacing = RackGeometry::hangerSpacing(m_rack.items().size());
    const QPointF at = m_origin + QPointF(RackGeometry::activeButtonsX(index, spacing), kButtonsY);
    m_bar->move(at.toPoint());
    m_bar->show();
    m_bar->raise();
    publishButtonsFrame();
}

void HangerRow::publishButtonsFrame() {
    if (m_bar->isHidden()) {
        RackDragOut::activeButtonsFrame = QRectF();
        return;
    }
    // The frame is given in the coordinates of the window, not of this row.
    RackDragOut::activeButtonsFrame = QRectF(m_bar->mapTo(window(), QPoint(0, 0)), QSizeF(m_bar->size()));
}

// Picks the hanger with the highest zIndex where several overlap, which is the one paintEvent
// draws on top. Dragged hangers are passed over, so the point reaches what hangs behind them.
DenseHangingClothesItem* HangerRow::itemAt(QPointF point) const {
    DenseHangingClothesItem* best = nullptr;
    for (DenseHangingClothesItem* hanger : std::as_const(m_items)) {
        if (hanger->state().dragged || !hanger->contains(point))
            continue;
        if (!best || hanger->zIndex() > best->zIndex())
            best = hanger;
    }
    return best;
}

void HangerRow::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    QList<DenseHangingClothesItem*> order = m_items.values();
    // Lowest first, so that higher hangers are painted over lower ones.
    std::stable_sort(order.begin(), order.end(), [](const DenseHangingClothesItem* a, const DenseHangingClothesItem* b) {
        return a->zIndex() < b->zIndex();
    });
    for (DenseHangingClothesItem* hanger : std::as_const(order))
        hanger->paint(painter);
    // The focus belongs to the row as a whole, so a dotted frame shows which hanger the keys act
    // on.
    if (hasFocus() && !m_rack.hoveredItemID().isNull()) {
        if (DenseHangingClothesItem* current = m_items.value(m_rack.hoveredItemID())) {
            painter.setRenderHint(QPainter::Antialiasing);
            painter.setPen(QPen(QColor::fromRgbF(1, 1, 1, 0.6f), 1, Qt::DotLine));
            painter.setBrush(Qt::NoBrush);
            painter.drawRoundedRect(current->frame().adjusted(-2, -2, 2, 2), 4, 4);
        }
    }
    // Drawn last, to lie over the hangers.
    if (m_dropPromptShown)
        paintDropPrompt(painter);
}

void HangerRow::setDropPromptShown(bool shown) {
    if (shown == m_dropPromptShown)
        return;
    m_dropPromptShown = shown;
    update();
}

void HangerRow::paintDropPrompt(QPainter& painter) const {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    const QFont font = uiFont(this->font(), 11, QFont::DemiBold);
    painter.setFont(font);
    const QString caption = L10n::t(QStringLiteral("Drop to hang on rack"));
    const QFontMetricsF metrics(font);
    const double iconSize = metrics.height() * 0.9;
    const QSizeF content(iconSize + 5 + metrics.horizontalAdvance(caption), metrics.height());
    // The padding is 11 at the sides and 5 above and below, matching the offset of the content
    // further down. A caption 120 wide and 14 high gets an icon of 12.6, content 137.6 wide and a
    // capsule of 159.6 x 24.
    const QSizeF size(content.width() + 22, content.height() + 10);
    const QRectF capsule(QPointF((width() - size.width()) / 2, 56), size);
    QPainterPath path;
    path.addRoundedRect(capsule, size.height() / 2, size.height() / 2);
    painter.fillPath(path.translated(0, 2), QColor::fromRgbF(0, 0, 0, 0.3f));
    painter.fillPath(path, purpleRedGradient());
    const QPointF at = capsule.topLeft() + QPointF(11, 5);
    RackIcons::paint(painter, RackIcons::Glyph::arrowDownCircle,
                     QRectF(at.x(), at.y() + (content.height() - iconSize) / 2, iconSize, iconSize), Qt::white);
    painter.setPen(Qt::white);
    painter.drawText(QRectF(at.x() + iconSize + 5, at.y(), content.width(), content.height()),
                     Qt::AlignVCenter | Qt::AlignLeft, caption);
    painter.restore();
}

// --- Pointer ----------------------------------------------------------------------------------

void HangerRow::pointerEntered(const QUuid& id) {
    // The bar lies over the hangers, and those behind it must not take the hover while the pointer
    // is on a button.
    if (m_rack.isHoveringButtons || m_services.dragOut.isOverActiveButtons())
        return;
    m_keyboardChoice = false;
    m_rack.setHoveredItemID(id);
}

void HangerRow::pointerLeft(const QUuid& id) {
    // The hover ends after a delay, and everything is checked again then: the pointer may have
    // reached the bar or another hanger meanwhile. With the row as context, the timer does nothing
    // once the row is gone.
    QTimer::singleShot(kLeaveDelayMs, this, [this, id] {
        if (m_rack.hoveredItemID() != id || m_rack.isHoveringButtons || m_services.dragOut.isOverActiveButtons())
            return;
        // An item the keyboard chose stays while the row has focus; one the pointer chose goes
        // with the pointer, also after a click gave the row the focus.
        if (hasFocus() && m_keyboardChoice)
            return;
        m_rack.setHoveredItemID(QUuid());
    });
}

void HangerRow::mouseMoveEvent(QMouseEvent* event) {
    const QPointF at = event->position();
    if (event->buttons() & Qt::LeftButton) {
        // The drag starts once per press, at 3 points from where the press began. While the left
        // button is down the hover does not change, so hangers passed on the way do not react.
        if (!m_dragStarted && !m_pressedItem.isNull() && QLineF(at, m_pressPos).length() >= kDragDistance) {
            m_dragStarted = true;
            beginDrag(m_pressedItem);
        }
        return;
    }
    const DenseHangingClothesItem* under = itemAt(at);
    const QUuid id = under ? under->item().id : QUuid();
    if (id == m_pointerItem)
        return;
    const QUuid previous = m_pointerItem;
    // Going from A to B makes B hovered at once, while A's departure waits in a timer. When that
    // fires it finds another id hovered and leaves it alone.
    m_pointerItem = id;
    if (!previous.isNull())
        pointerLeft(previous);
    if (!id.isNull())
        pointerEntered(id);
}

void HangerRow::leaveEvent(QEvent*) {
    if (!m_pointerItem.isNull())
        pointerLeft(m_pointerItem);
    // Forgetting the item lets a return to the same hanger count as a new entry.
    m_pointerItem = QUuid();
}

void HangerRow::mousePressEvent(QMouseEvent* event) {
    const DenseHangingClothesItem* under = itemAt(event->position());
    if (event->button() != Qt::LeftButton || !under) {
        // Presses beside the hangers or with another button are passed on to the parent widget.
        event->ignore();
        return;
    }
    m_pressedItem = under->item().id;
    m_pressPos = event->position();
    m_dragStarted = false;
}

void HangerRow::mouseReleaseEvent(QMouseEvent* event) {
    // The id is taken out first, so that no later move or release can act on this press again.
    // After a drag m_dragStarted is still set, and the release is no tap.
    const QUuid pressed = m_pressedItem;
    m_pressedItem = QUuid();
    if (event->button() != Qt::LeftButton || pressed.isNull() || m_dragStarted)
        return;
    tap(pressed, event->modifiers());
}

// Shared by click and Enter key: with Ctrl or Shift it changes the selection, without them it
// copies the item and pulses its hanger. An item that left the rack between press and release is
// ignored.
void HangerRow::tap(const QUuid& id, Qt::KeyboardModifiers modifiers) {
    const auto item = rackItem(id);
    if (!item)
        return;
    if (modifiers & (Qt::ControlModifier | Qt::ShiftModifier)) {
        m_rack.toggleSelection(id);
        return;
    }
    m_rack.copyToClipboard(*item);
    if (DenseHangingClothesItem* hanger = m_items.value(id))
        hanger->pulseCopied();
}

void HangerRow::beginDrag(const QUuid& id) {
    // One drag runs at a time, and none starts from the button bar.
    if (!m_rack.activeDraggedID().isNull() || m_rack.isHoveringButtons || m_services.dragOut.isOverActiveButtons())
        return;
    const auto lead = rackItem(id);
    if (!lead)
        return;
    const QSet<QUuid> selected = m_rack.selectedIDs();
    QList<RackPhotoItem> dragged;
    // The selection goes along only if the pressed item is part of it. With A, B and C selected,
    // dragging B takes all three in rack order, while dragging D takes D alone.
    if (selected.contains(id) && selected.size() > 1) {
        for (const RackPhotoItem& item : m_rack.items()) {
            if (selected.contains(item.id))
                dragged.append(item);
        }
    } else {
        dragged = {*lead};
    }
    QSet<QUuid> ids;
    for (const RackPhotoItem& item : std::as_const(dragged))
        ids.insert(item.id);
    // The model has to know the dragged ids before the drag begins: they make the hangers show as
    // dragged and hide the button bar.
    m_rack.setActiveDraggedIDs(ids);
    m_rack.setActiveDraggedID(id);
    m_rack.setHoveredItemID(id);

    // The drag may end after the row has been deleted, so the callback checks this pointer before
    // it touches anything. It holds its own copies of the items.
    QPointer<HangerRow> self(this);
    m_services.dragOut.beginSystemDrag(dragged, *lead, [self, dragged, id](bool droppedOnBasket, double offsetX) {
        if (!self)
            return;
        PhotoRackManager& rack = self->m_rack;
        // The drag state is cleared before the outcome is handled, so that the early return for
        // the basket leaves nothing marked as dragged.
        rack.setActiveDraggedIDs({});
        rack.setActiveDraggedID(QUuid());
        rack.setHoveredItemID(QUuid());
        rack.setBasketHovered(false);
        if (droppedOnBasket) {
            rack.removePhotos(dragged);
            return;
        }
        // Only a single item can be moved within the rack; a bundle dropped outside the basket
        // keeps its order. The index is looked up now, since the rack may have changed during the
        // drag, and -1 means the item is gone.
        if (dragged.size() == 1) {
            const int from = self->rackIndex(id);
            const QList<RackPhotoItem> items = rack.items();
            // Zero steps means the offset was too small to count as a move.
            if (from >= 0 && RackGeometry::reorderSteps(offsetX) != 0) {
                const int target = RackGeometry::reorderTarget(from, offsetX, static_cast<int>(items.size()));
                if (target != from)
                    rack.moveItem(id, items[target].id);
            }
        }
        if (DenseHangingClothesItem* hanger = self->m_items.value(id))
            hanger->swingAfterDrag();
    });
}

// --- Menu and keyboard ------------------------------------------------------------------------

QMenu* HangerRow::buildContextMenu(const QUuid& id) {
    // Gives null when the item has left the rack. Otherwise the menu is a child of the row, and
    // most of its actions hold a copy of the item as it was when the menu was built, so pin and
    // selection titles show the state at that moment.
    const auto found = rackItem(id);
    if (!found)
        return nullptr;
    const RackPhotoItem item = *found;
    auto* menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("rackItemMenu"));
    const QColor ink = menu->palette().color(QPalette::Text);
    // Titles pass through the language lookup unless `translated` is off; each has its symbol.
    auto add = [menu](const QString& english, const QIcon& icon, auto&& action, bool translated = true) {
        QAction* a = menu->addAction(icon, translated ? L10n::t(english) : english);
        // With the menu as context, the connection ends when the menu is deleted.
        connect(a, &QAction::triggered, menu, std::forward<decltype(action)>(action));
        return a;
    };
    auto symbol = [menu](const char* name) { return symbolIcon(QString::fromLatin1(name), menu); };
    add(QStringLiteral("Quick Markup / Crop (E)"), symbol("pencil.and.outline"), [this, item] {
        if (m_services.showPreview)
            m_services.showPreview(item, true);
    });
    add(QStringLiteral("Preview (Space)"), symbol("eye"), [this, item] {
        if (m_services.showPreview)
            m_services.showPreview(item, false);
    });
    menu->addSeparator();
    add(item.copiedText ? QStringLiteral("Copy Text") : QStringLiteral("Copy Image"),
        symbol(item.copiedText ? "doc.on.clipboard" : "doc.on.doc"), [this, item] { m_rack.copyToClipboard(item); });
    if (item.hasFile())
        add(QStringLiteral("Copy File Path"), RackIcons::icon(RackIcons::Glyph::link, ink),
            [this, item] { m_rack.copyFilePath(item); });
    add(QStringLiteral("OCR Text to Clipboard"), symbol("text.viewfinder"), [this, item] { m_rack.ocrTextToClipboard(item); });
    // Sharing is a new mail with the item's file attached (the whole picture written for one
    // without, off the UI thread).
    add(QStringLiteral("Share / AirDrop\u2026"), symbol("square.and.arrow.up"), [this, item] {
        // The export finishes later, so the result is handled in a continuation bound to the row.
        // A result without a file is reported as a failure.
        m_rack.exportFile(item, false, false).then(this, [this](const ExportedFile& file) {
            if (!file.url)
                m_rack.reportFailure(QStringLiteral("Share Failed"), file.failure);
            else if (m_services.shareFile)
                m_services.shareFile(file.url->toLocalFile());
        });
    });
    menu->addSeparator();
    add(item.isPinned ? QStringLiteral("Unpin from Rack") : QStringLiteral("Pin to Rack"),
        RackIcons::icon(item.isPinned ? RackIcons::Glyph::pinSlash : RackIcons::Glyph::pin, ink),
        [this, item] { m_rack.togglePin(item); });
    const bool selected = m_rack.selectedIDs().contains(item.id);
    add(selected ? QStringLiteral("Deselect") : QStringLiteral("Select for Bundle Drag"),
        symbol(selected ? "checkmark.circle.fill" : "checkmark.circle"), [this, id] { m_rack.toggleSelection(id); });
    const qsizetype count = m_rack.items().size();
    // Selecting everything is offered from two items up, and turns into clearing once all are
    // selected. These titles skip the language lookup; one of them already has the count put in.
    if (count >= 2) {
        if (m_rack.selectedIDs().size() == count)
            add(QStringLiteral("Clear Selection"), symbol("checklist"), [this] { m_rack.clearSelection(); }, false);
        else
            add(QStringLiteral("Select All (%1)").arg(count), symbol("checklist"), [this] { m_rack.selectAll(); }, false);
    }
    if (item.hasFile()) {
        add(QStringLiteral("Show in Finder"), symbol("folder"), [this, item] {
            if (m_services.revealFile)
                m_services.revealFile(item.filePath());
        });
    }
    menu->addSeparator();
    add(QStringLiteral("Move to Basket"), RackIcons::icon(RackIcons::Glyph::basket, ink),
        [this, item] { m_rack.removePhotos({item}); });
    return menu;
}

void HangerRow::contextMenuEvent(QContextMenuEvent* event) {
    QUuid id;
    // A menu opened by key has no pointer position to go by, so it takes the hovered item and
    // opens at the centre of its hanger.
    if (event->reason() == QContextMenuEvent::Keyboard) {
        id = m_rack.hoveredItemID();
    } else if (const DenseHangingClothesItem* under = itemAt(event->pos())) {
        id = under->item().id;
    }
    QMenu* menu = id.isNull() ? nullptr : buildContextMenu(id);
    // Without a hanger, or with one whose item is gone, the event goes on to the parent widget.
    if (!menu) {
        event->ignore();
        return;
    }
    QPoint at = event->globalPos();
    if (event->reason() == QContextMenuEvent::Keyboard) {
        if (const DenseHangingClothesItem* hanger = m_items.value(id))
            at = mapToGlobal(hanger->frame().center().toPoint());
    }
    popupTransient(menu, at);
}

void HangerRow::moveKeyboardCurrent(int delta) {
    const QList<RackPhotoItem> items = m_rack.items();
    if (items.isEmpty())
        return;
    const int current = rackIndex(m_rack.hoveredItemID());
    // Without a current item a step right begins at the first one and a step left at the last.
    // Otherwise the move is clamped to the ends: among 5 items, index 3 plus 5 gives 8, held to 4.
    const int next = current < 0 ? (delta >= 0 ? 0 : static_cast<int>(items.size()) - 1)
                                 : std::clamp(current + delta, 0, static_cast<int>(items.size()) - 1);
    m_rack.setHoveredItemID(items[next].id);
    // Marks the hover as the keyboard's, so that a leave timer still waiting does not clear it
    // while the row has focus.
    m_keyboardChoice = true;
    // The hangers never take the focus themselves, so assistive tools are told which child is
    // current; the child number is the index in the rack.
    QAccessibleEvent focus(this, QAccessible::Focus);
    focus.setChild(next);
    QAccessible::updateAccessibility(&focus);
}

void HangerRow::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_Left:
        moveKeyboardCurrent(-1);
        return;
    case Qt::Key_Right:
        moveKeyboardCurrent(1);
        return;
    case Qt::Key_Home:
        // A step of the whole count reaches the end from any current item, thanks to the clamping.
        moveKeyboardCurrent(-static_cast<int>(m_rack.items().size()));
        return;
    case Qt::Key_End:
        moveKeyboardCurrent(static_cast<int>(m_rack.items().size()));
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // With nothing hovered, Enter is left to the base class like any other key.
        if (!m_rack.hoveredItemID().isNull()) {
            tap(m_rack.hoveredItemID(), event->modifiers());
            return;
        }
        break;
    default:
        break;
    }
    QWidget::keyPressEvent(event);
}

void HangerRow::focusOutEvent(QFocusEvent* event) {
    // Focus that moves to one of the bar's buttons does not end the choice: clearing the hovered
    // item would hide the bar that has just taken the focus.
    QWidget::focusOutEvent(event);
    // The keyboard's choice ends with the focus unless the pointer holds it.
    if (m_pointerItem.isNull() && !m_rack.isHoveringButtons && !m_bar->isAncestorOf(QApplication::focusWidget()))
        m_rack.setHoveredItemID(QUuid());
    // The dotted frame depends on the focus and has to go even when the hovered item stays.
    update();
}

} // namespace kelvane
