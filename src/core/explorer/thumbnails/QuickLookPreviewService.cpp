/*
 * Keeps one panel pointer, which it never deletes, and the path last asked for. A toggle ends in
 * either an update or a hide, and the panel is made only when an update first needs it, so asking
 * whether it shows never creates a window.
 */
#include "core/explorer/thumbnails/QuickLookPreviewService.h"

namespace kelvane {

QuickLookPreviewService::QuickLookPreviewService(QObject* parent) : QObject(parent) {}

QuickLookPreviewService& QuickLookPreviewService::shared() {
    static QuickLookPreviewService* service = new QuickLookPreviewService;
    return *service;
}

void QuickLookPreviewService::setPanelFactory(PanelFactory factory) {
    m_factory = std::move(factory);
}

void QuickLookPreviewService::setKeyForwarder(KeyForwarder forwarder) {
    m_forwarder = std::move(forwarder);
}

PreviewPanel* QuickLookPreviewService::panel() {
    // A factory that returns null is asked again at the next update. Once a panel exists it is
    // kept, and setting another factory changes nothing.
    if (!m_panel && m_factory)
        m_panel = m_factory();
    return m_panel;
}

bool QuickLookPreviewService::isShowing() const {
    return m_panel && m_panel->isPanelVisible();
}

void QuickLookPreviewService::togglePreview(const QString& path) {
    if (path.isEmpty() || (isShowing() && m_currentURL == path)) {
        hide();
        return;
    }
    updatePreview(path);
}

void QuickLookPreviewService::updatePreview(const QString& path) {
    m_currentURL = path;
    if (PreviewPanel* window = panel())
        window->showItem(path);
}

void QuickLookPreviewService::hide() {
    if (!isShowing())
        return;
    // isShowing() has already ruled out a null m_panel here.
    m_panel->orderOut();
    m_currentURL.clear();
}

bool QuickLookPreviewService::handlePanelKey(int key, Qt::KeyboardModifiers modifiers) {
    switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Space:
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Up:
    case Qt::Key_Down:
        // These keys count as handled even when no forwarder is set.
        if (m_forwarder)
            m_forwarder(KeyPress::fromQt(key, modifiers));
        return true;
    case Qt::Key_Escape:
        hide();
        return true;
    default:
        return false;
    }
}

} // namespace kelvane
