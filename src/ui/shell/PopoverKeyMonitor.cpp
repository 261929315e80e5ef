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
    if (m_companions.markupPutAway() && bringsBack(key, modifiers))
        PopoverCompanions::call(m_companions.bringBackPreview);
    const std::function<void()> action = actionFor(key, modifiers);
    if (!action)
        return false;
    action();
    return true;
}

// A markup put away by "Hide Kelvane" comes back before a key acts on it, and when Space asks for
// the preview of an item. Escape leaves it put away: it would drop marks the user cannot see.
bool PopoverKeyMonitor::bringsBack(int key, Qt::KeyboardModifiers modifiers) const {
    if (key == Qt::Key_Space)
        return onRack(m_rack, m_rack ? m_rack->hoveredItemID() : QUuid());
    return key != Qt::Key_Escape && takes(key, modifiers);
}

// A put-away markup counts as a shown preview in markup mode: its marks stay until the user ends it.
bool PopoverKeyMonitor::previewShown() const {
    return m_companions.previewVisible() || m_companions.markupPutAway();
}

bool PopoverKeyMonitor::inMarkup() const {
    return m_companions.inMarkup() || m_companions.markupPutAway();
}

std::function<void()> PopoverKeyMonitor::actionFor(int key, Qt::KeyboardModifiers modifiers) const {
    switch (key) {
    case Qt::Key_Space:
        return space();
    case Qt::Key_E:
        return markupKey(modifiers);
    case Qt::Key_Z:
        return modifiers.testFlag(Qt::ControlModifier) ? undo() : nullptr;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (!inMarkup())
            return nullptr;
        return [this] { PopoverCompanions::call(m_companions.saveMarkup); };
    case Qt::Key_Escape:
        return escape();
    default:
        return nullptr;
    }
}

std::function<void()> PopoverKeyMonitor::space() const {
    if (inMarkup())
        return nullptr; // the markup editor takes Space itself
    const QUuid hovered = m_rack ? m_rack->hoveredItemID() : QUuid();
    if (hovered.isNull() && !m_companions.previewVisible())
        return nullptr;
    if (m_companions.previewVisible())
        return [this] { PopoverCompanions::call(m_companions.hidePreview); };
    return [this, hovered] {
        if (onRack(m_rack, hovered) && m_companions.showPreview)
            m_companions.showPreview(hovered, false);
    };
}

std::function<void()> PopoverKeyMonitor::markupKey(Qt::KeyboardModifiers modifiers) const {
    if (modifiers & (Qt::ControlModifier | Qt::MetaModifier))
        return nullptr;
    if (previewShown())
        return [this] { PopoverCompanions::call(m_companions.enterMarkupMode); };
    const QUuid hovered = m_rack ? m_rack->hoveredItemID() : QUuid();
    if (!onRack(m_rack, hovered))
        return nullptr;
    return [this, hovered] {
        if (m_companions.showPreview)
            m_companions.showPreview(hovered, true);
    };
}

std::function<void()> PopoverKeyMonitor::undo() const {
    if (inMarkup())
        return [this] { PopoverCompanions::call(m_companions.undoAnnotation); };
    if (m_rack && m_rack->canUndo())
        return [this] { m_rack->undoLastRemoval(); };
    return nullptr; // an empty removal stack lets the key through
}

std::function<void()> PopoverKeyMonitor::escape() const {
    if (m_companions.dragging())
        return [this] { PopoverCompanions::call(m_companions.cancelDrag); };
    if (m_companions.sinceDragCancel() < kEscapeAfterCancel)
        return [] {}; // the Escape that cancelled a drag-out may repeat; it closes nothing
    if (m_companions.previewVisible())
        return [this] { PopoverCompanions::call(m_companions.hidePreview); };
    return [this] {
        if (m_closePanel)
            m_closePanel();
    };
}

} // namespace kelvane
