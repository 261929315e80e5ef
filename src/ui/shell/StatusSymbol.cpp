/*
 * Builds the pictures for the status item and puts the themed drawing into the user's icon theme.
 * The plain symbol is an icon whose engine paints one drawing but reports the theme name, so a
 * host working with names and one working with pictures can both use it. Adding a count flattens
 * that icon into a pixmap, which drops the name; with a blank count the named icon is passed
 * through unchanged.
 */
#include "ui/shell/StatusSymbol.h"

#include "platform/FileIcons.h"
#include "ui/controls/Typography.h"

#include <QFile>
#include <QFontMetrics>
#include <QIconEngine>
#include <QPainter>
#include <QPixmap>

#include <algorithm>

namespace kelvane {

namespace {

const QColor kOutline(28, 28, 32, 230);

// Draws one icon and answers to another's name.
class NamedIconEngine final : public QIconEngine {
public:
    NamedIconEngine(QIcon drawn, QString name) : m_drawn(std::move(drawn)), m_name(std::move(name)) {}

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override {
        m_drawn.paint(painter, rect, Qt::AlignCenter, mode, state);
    }
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        return m_drawn.pixmap(size, mode, state);
    }
    QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state, qreal scale) override {
        return m_drawn.pixmap(size, scale, mode, state);
    }
    QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        return m_drawn.actualSize(size, mode, state);
    }
    // QIcon::name() gets its answer here, which is how the theme name travels with a picture
    // loaded from a resource.
    QString iconName() override { return m_name; }
    bool isNull() override { return m_drawn.isNull(); }
    QString key() const override { return QStringLiteral("NamedIconEngine"); }
    // QIcon clones its engine when a shared copy has to detach; the clone must carry the name as
    // well as the drawing.
    QIconEngine* clone() const override { return new NamedIconEngine(m_drawn, m_name); }

private:
    QIcon m_drawn;
    QString m_name;
};

} // namespace

QIcon statusSymbolIcon() {
    // The QIcon takes ownership of the engine.
    return QIcon(new NamedIconEngine(QIcon(QStringLiteral(":/icons/status-item.svg")), kStatusSymbolName));
}

bool installThemedStatusSymbol() {
    QFile symbol(QStringLiteral(":/icons/kelvane-status-symbolic.svg"));
    // Nothing is installed when the resource cannot be opened, because the second half is then
    // skipped.
    return symbol.open(QIODevice::ReadOnly) && installUserThemeIcon(kStatusSymbolName, symbol.readAll());
}

QIcon statusIconWithCount(const QIcon& symbol, const QString& count) {
    const QString digits = count.trimmed();
    if (digits.isEmpty())
        return symbol;
    constexpr int kSide = 64;
    QPixmap pixmap(kSide, kSide);
    // A new QPixmap starts with undefined contents, so it has to be cleared before painting.
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    symbol.paint(&painter, QRect(0, 0, kSide, kSide));
    // Three or more characters get the smaller font, so that the badge covers less of the symbol.
    const QFont font = uiFont(painter.font(), digits.size() > 2 ? 22 : 28, QFont::Bold);
    painter.setFont(font);
    // At least as wide as it is high, so one digit gives a circle: a text 18 wide asks for 30 and
    // gets 32, one 40 wide gets 52.
    const int width = std::max(32, QFontMetrics(font).horizontalAdvance(digits) + 12);
    // Ends 2 pixels short of the right and bottom edges, which is the room the ring needs. At
    // width 32 the badge covers 30 to 61 both ways and the ring 28 to 63, the last pixel of the
    // picture.
    const QRect badge(kSide - 2 - width, kSide - 2 - 32, width, 32);
    painter.setPen(Qt::NoPen);
    // A dark ring keeps the badge's edge on a panel of its own colour.
    painter.setBrush(kOutline);
    painter.drawRoundedRect(badge.adjusted(-2, -2, 2, 2), 18, 18);
    painter.setBrush(QColor(220, 40, 90));
    painter.drawRoundedRect(badge, 16, 16);
    painter.setPen(Qt::white);
    painter.drawText(badge, Qt::AlignCenter, digits);
    // Painting has to end before the pixmap is copied into the icon.
    painter.end();
    return QIcon(pixmap);
}

} // namespace kelvane
