#pragma once

#include <Qt>

#include <functional>

namespace kelvane {

class PhotoRackManager;
struct PopoverCompanions;

// The keys the open popover answers before anything else: Space shows or hides the preview of
// the hovered rack item, E opens it in markup, Ctrl+Z undoes a markup stroke or the rack's last
// removal, Return saves a markup, and Escape cancels a drag-out, then hides the preview, then
// closes the panel. A key it does not use passes on. A markup put away by "Hide Kelvane" stays
// with its marks: the keys treat it as shown in markup mode and bring it back.
class PopoverKeyMonitor {
public:
    PopoverKeyMonitor(const PopoverCompanions& companions, PhotoRackManager* rack, std::function<void()> closePanel);

    // True when the key was used (and goes no further).
    bool handle(int key, Qt::KeyboardModifiers modifiers) const;
    // Whether handle() would use the key now; acts on nothing.
    bool takes(int key, Qt::KeyboardModifiers modifiers) const { return bool(actionFor(key, modifiers)); }

private:
    // What the key does now; empty when it passes on.
    std::function<void()> actionFor(int key, Qt::KeyboardModifiers modifiers) const;
    bool bringsBack(int key, Qt::KeyboardModifiers modifiers) const;
    bool previewShown() const;
    bool inMarkup() const;
    std::function<void()> space() const;
    std::function<void()> markupKey(Qt::KeyboardModifiers modifiers) const;
    std::function<void()> undo() const;
    std::function<void()> escape() const;

    const PopoverCompanions& m_companions;
    PhotoRackManager* m_rack;
    std::function<void()> m_closePanel;
};

} // namespace kelvane
