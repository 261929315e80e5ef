#pragma once

#include <QIcon>
#include <QObject>
#include <QRect>

#include <functional>
#include <optional>

class QMimeData;
class QWindow;

namespace kelvane {

// The program's item in the desktop's tray: an icon that reports clicks and, where it can, takes
// drops. Main thread only.
class StatusItem : public QObject {
    Q_OBJECT
public:
    using MimeCheck = std::function<bool(const QMimeData& data)>;

    using QObject::QObject;

    virtual void setIcon(const QIcon& icon) = 0;
    virtual void setToolTip(const QString& text) = 0;
    // A short text beside the symbol (the rack's count, " 12"); empty for the symbol alone. A tray,
    // which shows pictures only, paints it onto the icon and adds it to the tooltip.
    virtual void setTitle(const QString& title) = 0;
    virtual void show() = 0;
    virtual bool isShown() const = 0;

    // The rectangle the popover hangs from, in global coordinates (y down): the item itself, or,
    // where the tray does not tell, a panel icon's area around the last click; empty while
    // nobody can tell where the item is.
    virtual QRect anchorRect() const = 0;

    // A panel icon's side. Trays that do not report the item's place (StatusNotifier hosts)
    // activate it on release: the press of the same click lands anywhere on the icon, so the
    // item is held as this area around the click, not as the one pixel clicked.
    static constexpr int kPanelIconSide = 24;
    static QRect trayAnchor(const QRect& reported, const std::optional<QPoint>& lastActivation) {
        if (reported.isValid() && !reported.isEmpty())
            return reported;
        if (!lastActivation)
            return {};
        return QRect(*lastActivation - QPoint(kPanelIconSide / 2, kPanelIconSide / 2),
                     QSize(kPanelIconSide, kPanelIconSide));
    }

    // True for a window that is part of the item (not counted as one of the program's windows).
    virtual bool ownsWindow(const QWindow* window) const = 0;

    // Drops onto the item: `canAccept` decides while hovering, `drop` takes the data and answers
    // whether it used it. Items that cannot take drops ignore this.
    virtual void setDropHandlers(MimeCheck canAccept, MimeCheck drop) {
        Q_UNUSED(canAccept);
        Q_UNUSED(drop);
    }

signals:
    // A click on the item; Control with a left click counts as a right click.
    void clicked(bool isRightClick);
    // A drag that the item accepts entered (true) or left (false) it.
    void dropHoverChanged(bool hovering);
    // The item took a drop.
    void dropped(bool used);
};

} // namespace kelvane
