/*
 * Provides the status item in two forms, a system tray icon and a floating button, behind the one
 * StatusItem interface, and picks between them at creation. Both turn mouse input into clicked(),
 * whose argument is true for a right click or a click with Ctrl held, and both report a rectangle
 * to which a popover can be anchored. The tray form draws the count into its icon, while the
 * button paints it beside the symbol and grows. Only the button handles drops here, passing drag
 * events through a DropTarget and sending the outcome on as the item's signals.
 */
#include "ui/shell/SystemStatusItem.h"

#include "ui/shell/DropTarget.h"
#include "ui/shell/StatusSymbol.h"

#include <QApplication>
#include <QCursor>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QGuiApplication>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QSystemTrayIcon>
#include <QWidget>
#include <QWindow>

#include <algorithm>

namespace kelvane {

namespace {

bool controlHeld() {
    // Asks the window system for the keys held right now, since the tray's activation signal
    // brings no modifiers with it.
    return QGuiApplication::queryKeyboardModifiers() & Qt::ControlModifier;
}

class TrayStatusItem final : public StatusItem {
public:
    TrayStatusItem() {
        // The position is stored before clicked() goes out, so a receiver that asks for
        // anchorRect() while handling the click already gets the new one. Reasons other than
        // Trigger and Context, such as a double click, update the position but emit nothing.
        connect(&m_tray, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
            // Where the tray does not report the icon's place, the click tells roughly where it is;
            // under a Wayland session the pointer was last seen over some X window, anywhere.
            if (!m_waylandSession)
                m_lastActivation = QCursor::pos();
            if (reason == QSystemTrayIcon::Trigger)
                emit clicked(controlHeld());
            else if (reason == QSystemTrayIcon::Context)
                emit clicked(true);
        });
    }

    void setIcon(const QIcon& icon) override {
        m_icon = icon;
        // The picture is always composed from the stored plain icon and title, so setIcon() and
        // setTitle() may come in either order and an old badge is never painted over.
        m_tray.setIcon(statusIconWithCount(m_icon, m_title));
    }
    void setToolTip(const QString& text) override {
        m_toolTip = text;
        m_tray.setToolTip(m_toolTip + m_title);
    }
    void setTitle(const QString& title) override {
        m_title = title;
        m_tray.setIcon(statusIconWithCount(m_icon, m_title));
        // The title brings its own leading space: a tooltip "Kelvane" with the title " 12" reads
        // "Kelvane 12".
        m_tray.setToolTip(m_toolTip + m_title);
    }
    void show() override { m_tray.show(); }
    bool isShown() const override { return m_tray.isVisible(); }

    QRect anchorRect() const override { return trayAnchor(m_tray.geometry(), m_lastActivation); }

    // An XEmbed tray shows the icon in a top-level widget that Qt makes for it.
    bool ownsWindow(const QWindow* window) const override {
        // A widget without a native window has a null handle, which a null argument would
        // otherwise match.
        if (!window)
            return false;
        const QWidgetList widgets = QApplication::topLevelWidgets();
        return std::any_of(widgets.cbegin(), widgets.cend(), [window](const QWidget* widget) {
            // The class is private to Qt, so it can be recognised only by its name at run time.
            return widget->windowHandle() == window && widget->inherits("QSystemTrayIconSys");
        });
    }

private:
    // Through XWayland, pointer positions are known only over the program's own windows.
    const bool m_waylandSession = QGuiApplication::platformName() == QLatin1String("xcb") &&
                                  !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
    QSystemTrayIcon m_tray;
    QIcon m_icon;
    QString m_toolTip;
    QString m_title;
    // Empty until the first activation, and for good in a Wayland session, where no position is
    // recorded.
    std::optional<QPoint> m_lastActivation;
};

// Stands in for a tray: a small frameless button that stays above other windows.
class FloatingStatusButton final : public QWidget {
public:
    static constexpr int kSide = 28;
    static constexpr int kInset = 6;

    explicit FloatingStatusButton(StatusItem& owner)
        : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
                               Qt::WindowDoesNotAcceptFocus),
          m_owner(owner) {
        setWindowTitle(QStringLiteral("Kelvane Status"));
        // Together with the window flag that refuses focus, this keeps the button from taking the
        // keyboard from the program in use when it appears.
        setAttribute(Qt::WA_ShowWithoutActivating);
        setAcceptDrops(true);
        setAccessibleName(QStringLiteral("Kelvane"));
        setFixedSize(kSide, kSide);
        // One change of the hover state does two things: it repaints the frame and tells the
        // item's listeners.
        drops.hoverChanged = [this](bool hovering) {
            update();
            emit m_owner.dropHoverChanged(hovering);
        };
        placeAtTopRight();
        // Panels that appear, move or resize change the usable area, so the corner has to be
        // worked out again.
        if (QScreen* screen = QGuiApplication::primaryScreen())
            connect(screen, &QScreen::availableGeometryChanged, this, [this] { placeAtTopRight(); });
    }

    QIcon icon;
    DropTarget drops;

    // The count beside the symbol; the button grows to the left to fit it.
    void setTitle(const QString& title) {
        m_title = title;
        // The title is measured with its leading space, which becomes the gap after the symbol. A
        // text 20 wide gives 28 + 20 + 6 = 54; an empty title returns the button to a square.
        const int width = title.isEmpty() ? kSide : kSide + fontMetrics().horizontalAdvance(title) + 6;
        setFixedSize(width, kSide);
        setAccessibleName(QStringLiteral("Kelvane") + title);
        // Resizing keeps the left edge in place, so the button must be moved again for its right
        // edge to stay put.
        placeAtTopRight();
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // Lit while pressed, as a menu-bar item is.
        painter.fillRect(rect(), m_pressed ? QColor(78, 78, 88) : QColor(30, 30, 34));
        if (drops.isHovering()) {
            painter.setPen(QPen(QColor(150, 110, 240), 2));
            // The pen is 2 wide and centred on the line, so the inset of 1 keeps the whole stroke
            // inside the widget.
            painter.drawRect(rect().adjusted(1, 1, -1, -1));
        }
        // The symbol stays in the left square, 20 by 20 at (4, 4), however wide the count makes
        // the button.
        icon.paint(&painter, QRect(4, 4, kSide - 8, kSide - 8));
        if (!m_title.isEmpty()) {
            painter.setPen(Qt::white);
            painter.drawText(QRect(kSide - 2, 0, width() - kSide, height()), Qt::AlignVCenter | Qt::AlignLeft,
                             m_title.trimmed());
        }
    }

    void mousePressEvent(QMouseEvent* event) override {
        if (event->button() == Qt::LeftButton || event->button() == Qt::RightButton)
            setPressed(true);
    }

    void mouseReleaseEvent(QMouseEvent* event) override {
        // The light goes out before clicked() is emitted, so the button does not stay lit while a
        // receiver is busy with the click.
        setPressed(false);
        // Qt sends the release to the widget that was pressed even when the pointer has left it;
        // letting go outside cancels the click.
        if (!rect().contains(event->position().toPoint()))
            return;
        if (event->button() == Qt::LeftButton)
            emit m_owner.clicked(event->modifiers() & Qt::ControlModifier);
        else if (event->button() == Qt::RightButton)
            emit m_owner.clicked(true);
    }

    void dragEnterEvent(QDragEnterEvent* event) override { drops.enter(event); }
    // Moves take the same path as the entry, so the answer to the drag is renewed as it goes on.
    void dragMoveEvent(QDragMoveEvent* event) override { drops.enter(event); }
    void dragLeaveEvent(QDragLeaveEvent*) override { drops.leave(); }
    void dropEvent(QDropEvent* event) override {
        // An empty result emits nothing; otherwise the value inside it is passed on, whatever it
        // is.
        if (const auto used = drops.drop(event))
            emit m_owner.dropped(*used);
    }

private:
    void setPressed(bool pressed) {
        // Spares a repaint when nothing changes, as on the release of a middle button that never
        // lit the button.
        if (pressed == m_pressed)
            return;
        m_pressed = pressed;
        repaint(); // at once: a click is shorter than the next frame
    }

    void placeAtTopRight() {
        const QScreen* screen = QGuiApplication::primaryScreen();
        if (!screen)
            return;
        const QRect area = screen->availableGeometry();
        // QRect::right() is the last pixel inside the area, hence the + 1. In an area 1920 wide
        // starting at 0, a button 28 wide goes to 1919 - 28 - 6 + 1 = 1886 and covers 1886 to
        // 1913, leaving 6 pixels free.
        move(area.right() - width() - kInset + 1, area.top() + kInset);
    }

    StatusItem& m_owner;
    QString m_title;
    bool m_pressed = false;
};

class FloatingStatusItem final : public StatusItem {
public:
    // The item is not fully constructed yet; the button may only keep the reference here and must
    // not emit through it in its constructor.
    FloatingStatusItem() : m_button(*this) {}

    void setIcon(const QIcon& icon) override {
        m_button.icon = icon;
        m_button.update();
    }
    void setToolTip(const QString& text) override { m_button.setToolTip(text); }
    void setTitle(const QString& title) override { m_button.setTitle(title); }
    void show() override { m_button.show(); }
    bool isShown() const override { return m_button.isVisible(); }
    QRect anchorRect() const override { return m_button.frameGeometry(); }
    bool ownsWindow(const QWindow* window) const override {
        // The button has no window handle until its native window exists, so a null argument is
        // ruled out first.
        return window && window == m_button.windowHandle();
    }
    void setDropHandlers(MimeCheck canAccept, MimeCheck drop) override {
        m_button.drops.canAccept = std::move(canAccept);
        m_button.drops.take = std::move(drop);
    }

private:
    FloatingStatusButton m_button;
};

} // namespace

// Returns null on the offscreen and minimal platforms, so callers must cope without an item. The
// tray is looked for once, at the call: a tray that starts later does not replace a floating
// button already made.
std::unique_ptr<StatusItem> createSystemStatusItem() {
    if (QGuiApplication::platformName() == QLatin1String("offscreen") ||
        QGuiApplication::platformName() == QLatin1String("minimal"))
        return nullptr;
    if (QSystemTrayIcon::isSystemTrayAvailable())
        return std::make_unique<TrayStatusItem>();
    return std::make_unique<FloatingStatusItem>();
}

} // namespace kelvane
