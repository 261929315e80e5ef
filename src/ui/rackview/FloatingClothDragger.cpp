/*
 * Carries one drag of rack items from press to release. beginSystemDrag prepares the cloth and
 * then waits inside runDrag, while the frame timer calls tick to move the overlay, steer the
 * format wheel, mark the basket and close the popover. Once runDrag returns, ended applies the
 * wheel's choice or the basket drop and reports to the caller. A cancel reports earlier, from
 * cancelDrag; m_isCancelled then tells ended that only cleanup is left. A set m_mime means a
 * system drag is running.
 */
#include "ui/rackview/FloatingClothDragger.h"

#include "core/conversion/FormatWheelState.h"
#include "core/rack/PhotoRackManager.h"
#include "core/rack/dragout/RackDragData.h"
#include "platform/PointerState.h"
#include "ui/rackview/FloatingClothView.h"
#include "ui/rackview/FormatWheelController.h"
#include "ui/shell/AppViewModel.h"
#include "ui/shell/CustomMenuPanel.h"
#include "ui/shell/StatusItemHandler.h"

#include <QApplication>
#include <QDrag>
#include <QDropEvent>
#include <QMimeData>
#include <QPixmap>

#include <algorithm>

namespace kelvane {

namespace {

// The physics works in screen points with y growing upward; the toolkit's y grows downward.
// Positions are flipped here, once, on the way in.
QPointF physicsPoint(QPoint toolkit) {
    // A pointer at (300, 200) becomes (300, -200); moving it down to 210 gives -210, so falling
    // means a shrinking y.
    return {double(toolkit.x()), -double(toolkit.y())};
}

constexpr double kHalfView = FloatingClothDragger::kViewSize / 2.0;

} // namespace

FloatingClothDragger::FloatingClothDragger(Services services, QObject* parent)
    : QObject(parent), m_services(std::move(services)) {
    // Started once and never restarted, so now() is comparable across drags and can date the last
    // cancel.
    m_clock.start();
    m_cloth.gravity = {0, -1400};
    m_cloth.damping = 0.985;
    // Integer division makes this 16 ms, slightly more than 60 ticks a second.
    m_timer.setInterval(1000 / 60);
    m_timer.setTimerType(Qt::PreciseTimer);
    connect(&m_timer, &QTimer::timeout, this, &FloatingClothDragger::tick);
    m_releaseWatch.setInterval(50);
    // The running timer is itself the flag: beginSystemDrag refuses while it is active, and it
    // stops at the first poll that finds the button up.
    connect(&m_releaseWatch, &QTimer::timeout, this, [this] {
        if (!m_services.pointer.isLeftButtonDown())
            m_releaseWatch.stop();
    });
}

FloatingClothDragger::~FloatingClothDragger() {
    // The overlay has no parent and holds a reference to this object, so it must go first. If it
    // was never made, the QPointer is null and the delete does nothing.
    delete m_view;
}

FloatingClothDragger& FloatingClothDragger::shared() {
    static FloatingClothDragger* dragger = new FloatingClothDragger(
        {PointerState::system(), PhotoRackManager::shared(), FormatWheelController::shared(),
         [] { return static_cast<QWidget*>(StatusItemHandler::shared().panel()); },
         [] { return StatusItemHandler::shared().isClosing(); },
         [] { StatusItemHandler::shared().closePanel(true); },
         [](QDrag& drag) { return drag.exec(Qt::CopyAction); },
         [] { return QGuiApplication::queryKeyboardModifiers(); }});
    return *dragger;
}

bool FloatingClothDragger::isOverActiveButtons() const {
    const QWidget* panel = m_services.panel();
    if (!panel)
        return false;
    return isOverDragTarget(panel->mapFromGlobal(m_services.pointer.position()), RackDragOut::activeButtonsFrame);
}

// The basket counts only while the panel can be seen: a hidden or closing panel, or one at 10%
// opacity or less, takes no drop.
bool FloatingClothDragger::isOverBasket() const {
    const QWidget* panel = m_services.panel();
    if (!panel || !panel->isVisible() || m_services.isPanelClosing() || panel->windowOpacity() <= 0.1)
        return false;
    return isOverDragTarget(panel->mapFromGlobal(m_services.pointer.position()), RackDragOut::basketFrame);
}

double FloatingClothDragger::secondsSinceCancel() const {
    // The clock never gives a negative time, so -1 can stand for no cancel yet.
    return m_lastCancelTime < 0 ? 1e9 : now() - m_lastCancelTime;
}

// Returns without waiting for the exports, which are still futures here. Texts and files go into
// separate lists: each keeps its own order, but how they were mixed is lost.
QMimeData* FloatingClothDragger::mimeDataFor(const QList<RackPhotoItem>& items, bool asJPEG, bool stripEXIF) const {
    QStringList texts;
    QList<QFuture<ExportedFile>> files;
    PhotoRackManager& rack = m_services.rack;
    for (const RackPhotoItem& item : items) {
        if (item.copiedText)
            texts << *item.copiedText;
        else
            files << rack.exportFile(item, asJPEG, stripEXIF);
    }
    return new RackDragData(texts, files, [rack = QPointer<PhotoRackManager>(&rack)](const QString& failure) {
        if (rack)
            rack->reportFailure(QStringLiteral("Export Failed"), failure);
    });
}

// Returns only when the drag is over. The caller hears through onFinish: at once with (false, 0)
// if the drag is refused, from cancelDrag on a cancel, otherwise from ended.
void FloatingClothDragger::beginSystemDrag(const QList<RackPhotoItem>& items,
                                           const std::optional<RackPhotoItem>& leadItem, Finish onFinish) {
    QWidget* panel = m_services.panel();
    // A drag runs to its end before another starts, and the press whose drag was cancelled
    // starts none until it is released.
    if (items.isEmpty() || !panel || m_mime || m_releaseWatch.isActive()) {
        if (onFinish)
            onFinish(false, 0);
        return;
    }
    m_draggedItems = items;
    m_onFinish = std::move(onFinish);
    m_startMouseX = m_services.pointer.position().x();
    m_bundleCount = int(items.size());
    begin(leadItem ? *leadItem : items.first());

    // Read once, at the start: Alt asks for JPEG, Shift strips EXIF, both together do both. Keys
    // pressed later in the drag change nothing.
    const Qt::KeyboardModifiers modifiers = m_services.modifiers();
    // The files are made on a pool from now on and handed over when the receiver asks for them.
    // The toolkit disposes of the drag object once the receiver has taken the data, which may be
    // after the drag has ended here.
    auto* drag = new QDrag(panel);
    QMimeData* data = mimeDataFor(items, modifiers.testFlag(Qt::AltModifier), modifiers.testFlag(Qt::ShiftModifier));
    m_mime = data;
    drag->setMimeData(data);
    // The system draws nothing: the cloth overlay is the drag's picture.
    QPixmap nothing(1, 1);
    nothing.fill(Qt::transparent);
    drag->setPixmap(nothing);
    drag->setHotSpot(QPoint(0, 0));
    qApp->installEventFilter(this);
    const Qt::DropAction action = m_services.runDrag(*drag);
    qApp->removeEventFilter(this);
    // Cleared before ended, because the caller's callback runs there and a drag it starts would be
    // refused while this is set.
    m_mime = nullptr;
    ended(action);
}

// No window of this program takes its own drag-out.
bool FloatingClothDragger::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop: {
        // Drag enter and move events derive from QDropEvent too, so the cast holds for all three
        // cases.
        auto* drop = static_cast<QDropEvent*>(event);
        // Compared by object, so drags carrying other data still reach their widgets.
        if (m_mime && drop->mimeData() == m_mime) {
            drop->setDropAction(Qt::IgnoreAction);
            drop->ignore();
            return true;
        }
        break;
    }
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

void FloatingClothDragger::begin(const RackPhotoItem& lead) {
    m_isCancelled = false;
    m_isDragging = true;
    m_image = lead.image;
    m_clothSize = FloatingClothPhysics::fitCloth(QSizeF(lead.pictureSize()), m_clothSize);
    if (!m_view)
        m_view = new FloatingClothView(*this);
    const QPoint pointer = m_services.pointer.position();
    const QPointF p = physicsPoint(pointer);
    // Must follow the new m_clothSize, which shapes the mesh, and come before showOverlay, which
    // cuts the window's mask from the mesh points.
    resetCloth(p);
    m_physics.reset(p, now());
    m_view->move(pointer - QPoint(int(kHalfView), int(kHalfView)));
    m_view->showOverlay();
    m_timer.start();
}

void FloatingClothDragger::resetCloth(QPointF p) {
    const double w = m_clothSize.width();
    m_cloth.buildMesh({p.x() - w / 2, p.y() - FloatingClothPhysics::kHangerDrop}, w, m_clothSize.height(), -1);
    m_meshPoints.clear();
    // Back to y down, with the pointer at the overlay's centre: a particle 20 right of and 100
    // below the pointer lands at (320, 400).
    for (const ClothVec& q : std::as_const(m_cloth.pos))
        m_meshPoints.append({q.x - p.x() + kHalfView, p.y() + kHalfView - q.y});
}

void FloatingClothDragger::stepPhysics() {
    const QPointF p = physicsPoint(m_services.pointer.position());
    const double dt = m_physics.step(p, now());
    const double w = m_clothSize.width();
    // The pinned particles are placed from the pointer through m_physics; the simulation moves the
    // others after them.
    m_cloth.step(dt, [&](int i) {
        const QPointF at = m_physics.pin(i, p, w);
        return ClothVec{at.x(), at.y()};
    });
    m_meshPoints.clear();
    for (const ClothVec& q : std::as_const(m_cloth.pos))
        m_meshPoints.append({q.x - p.x() + kHalfView, p.y() + kHalfView - q.y});
}

void FloatingClothDragger::tick() {
    PointerState& pointer = m_services.pointer;
    // Polled before anything else, so no wheel choice is applied in the tick that cancels. Holding
    // the key is harmless, as cancelDrag ignores a repeat.
    if (pointer.isKeyDown(PointerState::Key::Escape)) {
        cancelDrag();
        return;
    }
    if (m_isCancelled || !m_isDragging)
        return;
    stepPhysics();
    const QPoint at = pointer.position();
    if (m_view) {
        m_view->move(at - QPoint(int(kHalfView), int(kHalfView)));
        m_view->refresh();
    }

    PhotoRackManager& rack = m_services.rack;
    const bool overBasket = isOverBasket();
    if (overBasket != rack.isBasketHovered())
        rack.setBasketHovered(overBasket);

    FormatWheelController& wheel = m_services.wheel;
    // Copied text has no format to convert, so X needs at least one other item in the bundle.
    const bool convertible = std::any_of(m_draggedItems.cbegin(), m_draggedItems.cend(),
                                         [](const RackPhotoItem& item) { return !item.copiedText; });
    if (pointer.isKeyDown(PointerState::Key::X) && convertible) {
        if (wheel.isShown())
            wheel.updateCursor(at);
        else
            wheel.show(at, FormatWheelState::optionsForRackItems(m_draggedItems));
    } else if (wheel.isShown()) {
        // Letting go of X applies the slice at once; the drag goes on.
        const std::optional<QString> choice = wheel.selectedFormat();
        // The choice has to be read before this call, since hiding the wheel clears it.
        wheel.hide();
        applyWheelChoice(choice, m_draggedItems);
    }

    QWidget* panel = m_services.panel();
    // The closing test keeps closePanel from being called again on every tick while the panel goes
    // away.
    if (panel && panel->isVisible() && !m_services.isPanelClosing() &&
        !dragKeepOpenZone(panel->frameGeometry()).contains(at)) {
        // Leaving the popover lets the windows behind it take the drop.
        rack.setBasketHovered(false);
        m_services.closePanel();
    }
}

void FloatingClothDragger::applyWheelChoice(const std::optional<QString>& choice, const QList<RackPhotoItem>& items) {
    if (!choice || items.isEmpty())
        return;
    // Copying uses the first item only, while a format is applied to the whole list.
    if (*choice == QLatin1String("copy"))
        m_services.rack.copyToClipboard(items.first());
    else
        m_services.rack.convertItems(items, *choice);
}

// Runs while runDrag is still waiting, or from ended. Its first test makes a second call do
// nothing.
void FloatingClothDragger::cancelDrag() {
    if (!m_isDragging || m_isCancelled)
        return;
    m_isCancelled = true;
    m_isDragging = false;
    m_lastCancelTime = now();
    PhotoRackManager& rack = m_services.rack;
    rack.setActiveDraggedID(QUuid());
    rack.setHoveredItemID(QUuid());
    rack.setActiveDraggedIDs({});
    rack.setBasketHovered(false);
    m_services.wheel.hide();
    m_draggedItems.clear();
    end();
    // Ends the system drag where it is: the later release drops nothing anywhere.
    QDrag::cancel();
    if (m_services.pointer.isLeftButtonDown())
        m_releaseWatch.start();
    // Emptied before the call, so the callback cannot run twice, even if it leads back here.
    if (Finish finish = std::exchange(m_onFinish, {}))
        finish(false, 0);
}

void FloatingClothDragger::ended(Qt::DropAction action) {
    // A drag ends with a drop only when the button is released; one that ended under a held
    // button was cancelled by the toolkit (Escape in one of our windows) and drops nothing here.
    PointerState& pointer = m_services.pointer;
    // Needs a pointer state that can be read; without one the action alone decides how the drag
    // ended.
    if (!m_isCancelled && pointer.isAvailable() && pointer.isLeftButtonDown())
        cancelDrag();
    m_isDragging = false;
    FormatWheelController& wheel = m_services.wheel;
    const std::optional<QString> choice = wheel.selectedFormat();
    const QList<RackPhotoItem> items = std::exchange(m_draggedItems, {});
    wheel.hide();
    if (m_isCancelled) {
        end();
        m_onFinish = {};
        return;
    }
    const bool none = action == Qt::IgnoreAction;
    bool droppedOnBasket = false;
    // A wheel choice wins over the basket: releasing over it with a slice selected applies the
    // slice and reports no basket drop.
    if (choice)
        applyWheelChoice(choice, items);
    else
        droppedOnBasket = none && isOverBasket();
    // How far the pointer moved sideways when nobody took the drop: pressed at x 400 and released
    // at 430 gives 30. An accepted drop gives 0.
    const double offset = none ? m_services.pointer.position().x() - m_startMouseX : 0;
    end();
    if (Finish finish = std::exchange(m_onFinish, {}))
        finish(droppedOnBasket, offset);
}

// May run twice for one drag, after a cancel and again from ended, so each step must bear
// repeating. Without an image paintEvent draws nothing.
void FloatingClothDragger::end() {
    m_timer.stop();
    if (m_view)
        m_view->hide();
    m_image = QImage();
}

} // namespace kelvane
