/*
 * Lets a palette token be clicked or dragged into the pattern, and shows the dragged token near
 * the pointer. The palette chip tells click from drag and reports begin, update and end to the
 * shared state. The floating chip never talks to it directly: it follows the state's dragChanged
 * signal and reads what to show from there.
 */
#include "ui/batchtools/TokenPaletteChip.h"

#include "core/batchtools/PowerRenameState.h"
#include "ui/batchtools/PatternTokenEditor.h"
#include "ui/batchtools/PowerRenameStyle.h"
#include "ui/controls/Typography.h"

#include <QMouseEvent>
#include <QPainter>

namespace kelvane {

using namespace powerrename;

TokenPaletteChip::TokenPaletteChip(PowerRenameState& state, PatternTokenEditor& editor, const QString& token,
                                   QWidget* parent)
    : QPushButton(token, parent), m_state(state), m_editor(editor), m_token(token) {
    // The object name drops the braces: "{x}" gives "powerRenamePalettex".
    setObjectName(QStringLiteral("powerRenamePalette") +
                  QString(token).remove(QLatin1Char('{')).remove(QLatin1Char('}')));
    setToolTip(QStringLiteral("Add %1 to the pattern").arg(token));
    setFont(uiFont(font(), 10, QFont::DemiBold));
    setCursor(Qt::PointingHandCursor);
    setStyleSheet(QStringLiteral("QPushButton { color: rgb(50, 173, 230); background: rgba(50, 173, 230, 46);"
                                 " border: none; border-radius: 5px; padding: 2px 6px; }"
                                 "QPushButton:focus { border: 1px solid rgb(50, 173, 230); }"));
    connect(this, &QPushButton::clicked, this, [this] { m_state.insertToken(m_token); });
}

void TokenPaletteChip::mousePressEvent(QMouseEvent* event) {
    m_pressGlobal = event->globalPosition().toPoint();
    m_dragging = false;
    QPushButton::mousePressEvent(event);
}

// Movement below 3 pixels, counted as horizontal plus vertical, still belongs to a click: (2, 0)
// is ignored, (2, 1) starts the drag. Once started, the drag goes on even if the pointer returns
// to where it was pressed.
void TokenPaletteChip::mouseMoveEvent(QMouseEvent* event) {
    if (!(event->buttons() & Qt::LeftButton))
        return QPushButton::mouseMoveEvent(event);
    const QPoint global = event->globalPosition().toPoint();
    if (!m_dragging && (global - m_pressGlobal).manhattanLength() < 3)
        return;
    if (!m_dragging) {
        m_dragging = true;
        setDown(false);
        m_state.beginTokenDrag(m_token, std::nullopt);
    }
    // The editor reports its frames ahead of every position update, so keep this order.
    m_editor.reportFrames();
    m_state.updateDrag(global);
}

// After a drag the base class doesn't see the release, so no clicked signal follows and the token
// isn't inserted again by the click handler.
void TokenPaletteChip::mouseReleaseEvent(QMouseEvent* event) {
    if (!m_dragging)
        return QPushButton::mouseReleaseEvent(event);
    m_dragging = false;
    setDown(false);
    m_state.endDrag();
}

FloatingTokenChip::FloatingTokenChip(PowerRenameState& state, QWidget* dialog)
    : QWidget(dialog), m_state(state) {
    setObjectName(QStringLiteral("powerRenameFloatingChip"));
    // The chip moves along with the pointer and must not take mouse events from the widgets
    // beneath.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFont(uiFont(font(), 11, QFont::Bold));
    hide();
    connect(&state, &PowerRenameState::dragChanged, this, &FloatingTokenChip::follow);
}

void FloatingTokenChip::follow() {
    if (!m_state.draggingToken()) {
        hide();
        return;
    }
    const QString text =
        m_state.isDraggingOutsideField() ? QStringLiteral("✕ Remove") : *m_state.draggingToken();
    // The extra 26 by 16 pixels cover padding and the shadow margin. A text of 60 by 14 gives a
    // widget of 86 by 30, and paintEvent's insets leave a chip of 77 by 22.
    const QSize size(fontMetrics().horizontalAdvance(text) + 18 + 8, fontMetrics().height() + 8 + 8);
    resize(size);
    // Centred 14 pixels above the pointer, in the parent's coordinates, so the chip needs a parent
    // widget.
    const QPoint centre = parentWidget()->mapFromGlobal(m_state.dragGlobalPoint().toPoint()) - QPoint(0, 14);
    move(centre - QPoint(size.width() / 2, size.height() / 2));
    show();
    raise();
    // Colours and text can change while size and place stay the same, so a repaint is requested
    // each time.
    update();
}

void FloatingTokenChip::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const bool outside = m_state.isDraggingOutsideField();
    // The deeper bottom inset leaves room for the shadow, drawn 3 pixels lower; the half pixels
    // keep the 1 pixel outline sharp.
    const QRectF chip = QRectF(rect()).adjusted(4.5, 2.5, -4.5, -5.5);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0, 0, 0, 60));
    painter.drawRoundedRect(chip.translated(0, 3), 7, 7);
    painter.setPen(QPen(outside ? grey(1, 0.25) : withAlpha(cyan(), 0.6), 1));
    painter.setBrush(outside ? withAlpha(QColor(255, 59, 48), 0.9) : grey(0.14, 0.95));
    painter.drawRoundedRect(chip, 7, 7);
    painter.setPen(outside ? QColor(Qt::white) : cyan());
    painter.drawText(chip, Qt::AlignCenter,
                     outside ? QStringLiteral("✕ Remove") : m_state.draggingToken().value_or(QString()));
}

} // namespace kelvane
