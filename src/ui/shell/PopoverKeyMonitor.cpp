#include "ui/shell/PopoverKeyMonitor.h"

#include "core/rack/PhotoRackManager.h"
#include "ui/shell/PopoverCompanions.h"

#include <algorithm>

namespace kelvane {

namespace {
constexpr double kEscapeAfterCancel = 0.4;

bool onRack(const PhotoRackManager* rack, const QUuid& id) {
    if (!rack || id.isNull())
        return false;
    const QList<RackPhotoItem> items = rack->items();
    return std::any_of(items.begin(), items.end(), [&id](const RackPhotoItem& item) { return item.id == id; });
}
} // namespace

PopoverKeyMonitor::PopoverKeyMonitor(const PopoverCompanions& companions, PhotoRackManager* rack,
                                     std::function<void()> closePanel)
    : m_companions(companions), m_rack(rack), m_closePanel(std::move(closePanel)) {}

bool PopoverKeyMonitor::handle(int key, Qt::KeyboardModifiers modifiers) const {
    switch (key) {
    case Qt::Key_Space:
        return space();
    case Qt::Key_E:
        return markupKey(modifiers);
    case Qt::Key_Z:
        return modifiers.testFlag(Qt::ControlModifier) && undo();
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (!m_companions.inMarkup())
            return false;
        PopoverCompanions::call(m_companions.saveMarkup);
        return true;
    case Qt::Key_Escape:
        return escape();
    default:
        return false;
    }
}

bool PopoverKeyMonitor::space() const {
    if (m_companions.inMarkup())
        return false; // the markup editor takes Space itself
    const QUuid hovered = m_rack ? m_rack->hoveredItemID() : QUuid();
    if (hovered.isNull() && !m_companions.previewVisible())
        return false;
    if (m_companions.previewVisible()) {
        PopoverCompanions::call(m_companions.hidePreview);
        return true;
    }
    if (onRack(m_rack, hovered) && m_companions.showPreview)
        m_companions.showPreview(hovered, false);
    return true;
}

bool PopoverKeyMonitor::markupKey(Qt::KeyboardModifiers modifiers) const {
    if (modifiers & (Qt::ControlModifier | Qt::MetaModifier))
        return false;
    if (m_companions.previewVisible()) {
        PopoverCompanions::call(m_companions.enterMarkupMode);
        return true;
    }
    const QUuid hovered = m_rack ? m_rack->hoveredItemID() : QUuid();
    if (!onRack(m_rack, hovered))
        return false;
    if (m_companions.showPreview)
        m_companions.showPreview(hovered, true);
    return true;
}

bool PopoverKeyMonitor::undo() const {
    if (m_companions.inMarkup()) {
        PopoverCompanions::call(m_companions.undoAnnotation);
        return true;
    }
    if (m_rack && m_rack->canUndo()) {
        m_rack->undoLastRemoval();
        return true;
    }
    return false; // an empty removal stack lets the key through
}

bool PopoverKeyMonitor::escape() const {
    if (m_companions.dragging())
        PopoverCompanions::call(m_companions.cancelDrag);
    else if (m_companions.sinceDragCancel() < kEscapeAfterCancel)
        ; // the Escape that cancelled a drag-out may repeat; it closes nothing
    else if (m_companions.previewVisible())
        PopoverCompanions::call(m_companions.hidePreview);
    else if (m_closePanel)
        m_closePanel();
    return true;
}

} // namespace kelvane
