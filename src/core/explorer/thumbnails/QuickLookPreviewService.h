#pragma once

#include "core/explorer/thumbnails/PreviewPanel.h"
#include "platform/KeyPress.h"

#include <QObject>
#include <QString>

#include <functional>

namespace kelvane {

// The preview window that shows one file at a time and follows the explorer's focus: the explorer
// model drives it through the four virtual operations, and the window hands its navigation keys
// back to the explorer. Items are absolute paths, an empty path meaning none. Main thread only.
class QuickLookPreviewService : public QObject {
    Q_OBJECT
public:
    // Creates the shared window on first use; without a factory there is no window and every
    // operation does nothing.
    using PanelFactory = std::function<PreviewPanel*()>;
    // Receives the keys pressed in the window that belong to the explorer.
    using KeyForwarder = std::function<void(const KeyPress& key)>;

    explicit QuickLookPreviewService(QObject* parent = nullptr);

    static QuickLookPreviewService& shared();

    void setPanelFactory(PanelFactory factory);
    void setKeyForwarder(KeyForwarder forwarder);

    // Whether the preview window exists and is visible.
    virtual bool isShowing() const;
    // Shows the file, or closes the window when it already shows that file; an empty path
    // closes a visible window.
    virtual void togglePreview(const QString& url);
    // Shows the file, opening the window when needed.
    virtual void updatePreview(const QString& url);
    // Closes the window when it is visible.
    virtual void hide();

    // The item shown, or empty.
    const QString& currentURL() const { return m_currentURL; }

    // A key pressed in the window: Return, Space and the arrows go to the explorer, Escape hides
    // the window. Returns whether the key was handled.
    bool handlePanelKey(int key, Qt::KeyboardModifiers modifiers);

private:
    PreviewPanel* panel();

    PanelFactory m_factory;
    KeyForwarder m_forwarder;
    PreviewPanel* m_panel = nullptr;
    QString m_currentURL;
};

} // namespace kelvane
