/*
 * Stacks the header above an empty slot and floats the rack box over that slot as a child of the
 * window. Showing the view moves the box into the window and starts watching the widgets in
 * between; their later moves and resizes put the box back over the slot. The header is recomputed
 * from the rack and the settings whenever either reports a change. Its pill selects or clears on a
 * click and starts a system drag when dragged, and the end of that drag resets the rack's drag
 * state.
 */
#include "ui/rackview/ClothesHangerRackView.h"

#include "core/rack/PhotoRackManager.h"
#include "core/settings/AppSettings.h"
#include "platform/Clock.h"
#include "platform/FileManagerReveal.h"
#include "platform/Workspace.h"
#include "ui/controls/LiveTexts.h"
#include "ui/preview/ScreenshotPreview.h"
#include "ui/rackview/FloatingClothDragger.h"
#include "ui/rackview/GrabAllPill.h"
#include "ui/rackview/RackBox.h"
#include "ui/rackview/RackHeader.h"

#include <QEvent>
#include <QVBoxLayout>

namespace kelvane {

// The values go in by position, so their order has to match the order RackViewServices expects.
RackViewServices RackViewServices::system() {
    return {PhotoRackManager::shared(),
            AppSettings::shared(),
            FloatingClothDragger::shared(),
            Clock::system(),
            [](const RackPhotoItem& item, bool markup) { ScreenshotPreview::shared().show(item, markup); },
            [](const QString& path) { revealInFileManager(path); },
            [](const QString& path) { Workspace::system().composeMailWithAttachments({path}); }};
}

ClothesHangerRackView::ClothesHangerRackView(std::optional<int> autoHideSecondsLeft, QWidget* parent)
    : ClothesHangerRackView(RackViewServices::system(), autoHideSecondsLeft, parent) {}

ClothesHangerRackView::ClothesHangerRackView(const RackViewServices& services, std::optional<int> autoHideSecondsLeft,
                                             QWidget* parent)
    : QWidget(parent), m_services(services) {
    setObjectName(QStringLiteral("rackView"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_header = new RackHeader(this);
    layout->addWidget(m_header);
    // Holds the box's place; the box itself is laid over it.
    m_slot = new QWidget(this);
    // The layout reserves just this height, so a box reaching further down does not push anything
    // else.
    m_slot->setFixedHeight(RackBox::kHeight);
    auto* slotRow = new QHBoxLayout;
    slotRow->setContentsMargins(16, 0, 16, 0);
    slotRow->addWidget(m_slot);
    layout->addLayout(slotRow);
    // Starts as a child of this view; attachBox() moves it to the window on the first show.
    m_box = new RackBox(services, this);

    PhotoRackManager& rack = services.rack;
    connect(&rack, &PhotoRackManager::itemsChanged, this, &ClothesHangerRackView::syncHeader);
    connect(&rack, &PhotoRackManager::selectedIDsChanged, this, &ClothesHangerRackView::syncHeader);
    connect(&services.settings, &AppSettings::rackMaxHangersChanged, this, &ClothesHangerRackView::syncHeader);
    // With nothing selected a click takes everything; with any selection it clears it.
    connect(m_header->pill(), &QAbstractButton::clicked, this, [this] {
        if (m_services.rack.selectedIDs().isEmpty())
            m_services.rack.selectAll();
        else
            m_services.rack.clearSelection();
    });
    connect(m_header->pill(), &GrabAllPill::dragRequested, this, &ClothesHangerRackView::startDragOfPill);
    setAutoHideSecondsLeft(autoHideSecondsLeft);
    auto* texts = new LiveTexts(services.settings, this);
    texts->add([this, texts] {
        m_header->setTitle(texts->text(QStringLiteral("SCREENSHOT CLOTHES RACK")));
        syncHeader(); // the counts and the pill say their words again
    });
    // The slot is watched too, because the layout can move it without this view itself moving or
    // resizing.
    m_slot->installEventFilter(this);
}

ClothesHangerRackView::~ClothesHangerRackView() {
    // The box may live in the window rather than here.
    delete m_box;
}

RackBox* ClothesHangerRackView::box() const {
    return m_box;
}

void ClothesHangerRackView::setAutoHideSecondsLeft(std::optional<int> secondsLeft) {
    m_header->setCountdown(secondsLeft);
}

void ClothesHangerRackView::syncHeader() {
    const PhotoRackManager& rack = m_services.rack;
    const QList<RackPhotoItem> items = rack.items();
    const QSet<QUuid> selected = rack.selectedIDs();
    int chosen = 0;
    // Counts selected items that are on the rack, so a selected id without an item does not
    // inflate the number.
    for (const RackPhotoItem& item : items)
        chosen += selected.contains(item.id) ? 1 : 0;
    // A lone item needs no "all" pill unless it is selected.
    const bool showPill = !items.isEmpty() && (!selected.isEmpty() || items.size() > 1);
    m_header->pill()->setVisible(showPill);
    // With 5 items the pill gets (5, false) when none is selected and (2, true) when two are.
    m_header->pill()->setState(selected.isEmpty() ? static_cast<int>(items.size()) : chosen, !selected.isEmpty());
    m_header->setCounts(items.size(), m_services.settings.rackMaxHangers());
}

// Drags the selected items in rack order, or all items when nothing is selected. Does nothing
// while another drag is active.
void ClothesHangerRackView::startDragOfPill() {
    PhotoRackManager& rack = m_services.rack;
    if (!rack.activeDraggedID().isNull())
        return;
    const QSet<QUuid> selected = rack.selectedIDs();
    QList<RackPhotoItem> list;
    for (const RackPhotoItem& item : rack.items()) {
        if (selected.isEmpty() || selected.contains(item.id))
            list.append(item);
    }
    // Reached with an empty rack, or when no selected id matches an item; list.first() below needs
    // at least one.
    if (list.isEmpty())
        return;
    QSet<QUuid> ids;
    for (const RackPhotoItem& item : std::as_const(list))
        ids.insert(item.id);
    // Marks the items as dragged before the drag begins; the callback below undoes both settings.
    rack.setActiveDraggedIDs(ids);
    rack.setActiveDraggedID(list.first().id);
    QPointer<ClothesHangerRackView> self(this);
    // The guarded pointer covers a view destroyed before the drag ends. The list is captured by
    // value, so a drop on the basket removes the items the drag began with even if the selection
    // has changed since.
    m_services.dragOut.beginSystemDrag(list, list.first(), [self, list](bool droppedOnBasket, double) {
        if (!self)
            return;
        PhotoRackManager& rack = self->m_services.rack;
        rack.setActiveDraggedIDs({});
        rack.setActiveDraggedID(QUuid());
        rack.setBasketHovered(false);
        if (droppedOnBasket)
            rack.removePhotos(list);
    });
}

// --- The box laid over the window -------------------------------------------------------------

void ClothesHangerRackView::attachBox() {
    if (!m_box)
        return;
    QWidget* host = window();
    if (m_box->parentWidget() != host) {
        m_box->setParent(host);
        // setParent() hides a widget, so it has to be shown again.
        m_box->show();
    }
    // Drops the filters on the former ancestors, which may no longer be above this view; destroyed
    // ones have become null.
    for (const QPointer<QWidget>& watched : std::as_const(m_watched)) {
        if (watched)
            watched->removeEventFilter(this);
    }
    m_watched.clear();
    // Any ancestor that moves or resizes moves the slot within the window.
    for (QWidget* w = parentWidget(); w && w != host; w = w->parentWidget()) {
        w->installEventFilter(this);
        m_watched.append(w);
    }
    // The loop stops short of the window, so it is added here. If this view is itself the window,
    // it is the one widget watched.
    host->installEventFilter(this);
    m_watched.append(host);
    placeBox();
}

void ClothesHangerRackView::placeBox() {
    if (!m_box || !m_box->parentWidget())
        return;
    QWidget* host = m_box->parentWidget();
    const QPoint at = m_slot->mapTo(host, QPoint(0, 0));
    // Reaches down to the window's bottom edge, but is not less than kHeight: with the slot at y
    // 200 in a 600-point window the space is 400.
    const int height = std::max(RackBox::kHeight, host->height() - at.y());
    // The box is kSide wider than the slot on both sides, so its left edge starts that much
    // earlier.
    m_box->setGeometry(at.x() - RackBox::kSide, at.y(), m_slot->width() + 2 * RackBox::kSide, height);
    m_box->raise();
    // Comes after setGeometry() so that what is published matches the new place.
    m_box->publishFrames();
}

// Observes without consuming: the event goes on to the base class and to its receiver.
bool ClothesHangerRackView::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
    case QEvent::Move:
    case QEvent::Resize:
    case QEvent::LayoutRequest:
        if (watched != m_box)
            placeBox();
        break;
    case QEvent::ParentChange:
        // A reparented ancestor can mean a new window or a new chain of widgets to watch. While
        // hidden this can wait, as showEvent() attaches again.
        if (watched != m_box && isVisible())
            attachBox();
        break;
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

void ClothesHangerRackView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    attachBox();
    // Once in the window the box is no longer this view's child, so it does not follow the view's
    // visibility by itself.
    if (m_box)
        m_box->show();
}

void ClothesHangerRackView::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    // A box still parented here disappears along with the view and needs no call.
    if (m_box && m_box->parentWidget() != this)
        m_box->hide();
}

void ClothesHangerRackView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    placeBox();
}

// The slot keeps its place in this view, but its place in the window has changed.
void ClothesHangerRackView::moveEvent(QMoveEvent* event) {
    QWidget::moveEvent(event);
    placeBox();
}

} // namespace kelvane
