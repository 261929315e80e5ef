#pragma once

#include <QWidget>

#include <functional>

class QKeyEvent;

namespace kelvane {

// Decides what closing one of the program's document windows does (the application delegate).
class WindowCloseDelegate {
public:
    virtual ~WindowCloseDelegate() = default;
    // The window is hidden, never destroyed: its owner reuses it.
    virtual void windowShouldClose(QWidget* window) = 0;
};

// A window of the program that hands its close requests to a delegate when it has one.
class ShellWindow : public QWidget {
    Q_OBJECT
public:
    explicit ShellWindow(QWidget* parent = nullptr);

    void setCloseDelegate(WindowCloseDelegate* delegate) { m_closeDelegate = delegate; }
    WindowCloseDelegate* closeDelegate() const { return m_closeDelegate; }

    // The window's content; replaces the previous one.
    void setContent(QWidget* content);
    QWidget* content() const { return m_content; }

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    WindowCloseDelegate* m_closeDelegate = nullptr;
    QWidget* m_content = nullptr;
};

// The explorer window: its navigation keys go to the explorer unless a text is being edited.
class KelvaneWindow : public ShellWindow {
    Q_OBJECT
public:
    // Takes a key the explorer handles.
    using KeyHandler = std::function<void(QKeyEvent* event)>;
    // True when an open preview took the Escape key (it closed).
    using PreviewEscape = std::function<bool()>;

    explicit KelvaneWindow(QWidget* parent = nullptr);

    void setExplorerKeyHandler(KeyHandler handler) { m_explorerKeys = std::move(handler); }
    void setPreviewEscape(PreviewEscape escape) { m_previewEscape = std::move(escape); }

    // Whether the window hands the key to the explorer.
    bool routesToExplorer(const QKeyEvent* event) const;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    KeyHandler m_explorerKeys;
    PreviewEscape m_previewEscape;
};

} // namespace kelvane
