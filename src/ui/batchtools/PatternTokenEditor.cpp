/*
 * Shows the state's pattern segments as a row of slots, text fields for literal text and painted
 * chips for tokens, and sends edits and drags back to the state. A change comes round through the
 * state: a slot calls it, segmentsChanged runs rebuild(), and rebuild() patches texts in place or
 * remakes the row. Slots keep the index they were built with, so the row is remade when segments
 * are added, removed or reordered. While dragging, a chip has the editor report screen frames
 * before it passes on the pointer position, and the row paints the drop marker from the state's
 * hover index.
 */
#include "ui/batchtools/PatternTokenEditor.h"

#include "core/batchtools/PowerRenameState.h"
#include "ui/batchtools/PowerRenameStyle.h"
#include "ui/controls/Typography.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>

namespace kelvane {

using namespace powerrename;

namespace {

constexpr int kDragThreshold = 3;

// A literal-text slot. Backspace at its start takes the chip before it out.
class SegmentField : public QLineEdit {
public:
    SegmentField(PowerRenameState& state, int index, bool last, QWidget* parent)
        : QLineEdit(parent), m_state(state), m_index(index), m_last(last) {
        setFrame(false);
        setObjectName(QStringLiteral("powerRenamePatternText%1").arg(index));
        setAccessibleName(QStringLiteral("Pattern text"));
        setStyleSheet(QStringLiteral("QLineEdit { background: transparent; color: white; border: none; }"));
        // Typed, pasted or set by an assistive tool alike; the editor's own writes come back equal.
        connect(this, &QLineEdit::textChanged, this, [this](const QString& text) {
            adjustWidth();
            // A field replaced by rebuild() lives on until its deferred deletion, so its index can
            // lie past the end of a list that has since shrunk.
            const PatternSegments& segments = m_state.segments();
            if (m_index < segments.size() && segments[m_index].value != text)
                m_state.updateTextSegment(m_index, text);
        });
    }
    void adjustWidth() {
        // A text 40 pixels wide gives a 46-pixel field and an empty one 6 pixels, so a gap between
        // two chips can still be clicked.
        const int text = fontMetrics().horizontalAdvance(this->text()) + 6;
        if (m_last) {
            setMinimumWidth(std::max(220, text));
            setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        } else {
            setFixedWidth(std::max(4, text));
        }
    }

protected:
    void focusInEvent(QFocusEvent* event) override {
        QLineEdit::focusInEvent(event);
        // rebuild() reads this index to give the focus back once it has replaced the fields.
        m_state.setFocusedSegmentIndex(m_index);
    }
    void keyPressEvent(QKeyEvent* event) override {
        // With text selected or the caret further in, Backspace edits the text as usual; the first
        // field has no slot before it.
        if (event->key() == Qt::Key_Backspace && cursorPosition() == 0 && !hasSelectedText() && m_index > 0) {
            m_state.removeToken(m_index - 1);
            return;
        }
        QLineEdit::keyPressEvent(event);
    }

private:
    PowerRenameState& m_state;
    int m_index;
    bool m_last;
};

} // namespace

PatternTokenEditor::PatternTokenEditor(PowerRenameState& state, QWidget* parent)
    : QScrollArea(parent), m_state(state), m_row(new PatternTokenRow(state, this)) {
    setObjectName(QStringLiteral("powerRenamePattern"));
    setAccessibleName(QStringLiteral("Format Template"));
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setFrameShape(QFrame::NoFrame);
    setFixedHeight(28);
    setWidgetResizable(true);
    setStyleSheet(QStringLiteral(
        "QScrollArea#powerRenamePattern { background: rgba(255, 255, 255, 20); border-radius: 7px; }"));
    viewport()->setAutoFillBackground(false);
    m_row->setAutoFillBackground(false);
    setWidget(m_row);
    connect(&state, &PowerRenameState::segmentsChanged, this, &PatternTokenEditor::rebuild);
    connect(&state, &PowerRenameState::dragChanged, m_row, qOverload<>(&QWidget::update));
    // Chips take their opacity from the drag state, so they are repainted along with the row.
    connect(&state, &PowerRenameState::dragChanged, this, [this] {
        for (QWidget* slot : slotList())
            if (auto* chip = qobject_cast<PatternTokenChip*>(slot))
                chip->update();
    });
    rebuild();
}

QList<QWidget*> PatternTokenEditor::slotList() const {
    QList<QWidget*> result;
    for (const auto& slot : m_row->slotWidgets)
        result.append(slot.data());
    return result;
}

void PatternTokenEditor::rebuild() {
    const PatternSegments& segments = m_state.segments();
    // Typing into a field keeps its segment: update texts in place so the field keeps the focus.
    bool sameShape = m_row->slotWidgets.size() == segments.size();
    // The row fits if each position has the same kind of slot and the same segment id. Two chips
    // swapped keep count and kinds but not ids, so the row is remade.
    for (qsizetype i = 0; sameShape && i < segments.size(); ++i) {
        QWidget* slot = m_row->slotWidgets[i];
        sameShape = slot && (qobject_cast<QLineEdit*>(slot) != nullptr) == !segments[i].isToken() &&
                    slot->property("segmentId").toUuid() == segments[i].id;
    }
    if (sameShape) {
        // Equal texts are skipped because setText() moves the caret to the end, which would
        // disturb typing in the middle of a field.
        for (qsizetype i = 0; i < segments.size(); ++i)
            if (auto* field = dynamic_cast<SegmentField*>(m_row->slotWidgets[i].data());
                field && field->text() != segments[i].value) {
                field->setText(segments[i].value);
                field->adjustWidth();
            }
        return;
    }

    // Read before the old slots are hidden, since hiding the focused field takes the focus from
    // it.
    const bool hadFocus = m_row->isAncestorOf(QApplication::focusWidget());
    for (const auto& slot : m_row->slotWidgets)
        if (slot) {
            // Hidden at once because the deletion waits for the event loop. The slot may be the
            // one whose key or mouse handler led here, so it can't be deleted on the spot.
            slot->hide();
            slot->deleteLater();
        }
    m_row->slotWidgets.clear();
    // A widget holds one layout, so the old one must go before the new one is set. Deleting it
    // leaves the slot widgets alone.
    delete m_row->layout();
    auto* layout = new QHBoxLayout(m_row);
    layout->setContentsMargins(4, 3, 4, 3);
    layout->setSpacing(3);
    for (qsizetype i = 0; i < segments.size(); ++i) {
        const PatternSegment& segment = segments[i];
        QWidget* slot = nullptr;
        if (segment.isToken()) {
            slot = new PatternTokenChip(m_state, *this, int(i), segment.value, m_row);
        } else {
            auto* field = new SegmentField(m_state, int(i), i == segments.size() - 1, m_row);
            field->setText(segment.value);
            field->setPlaceholderText(segments.size() == 1 ? QStringLiteral("e.g. {date}_{name}")
                                                           : QString());
            // Setting an empty value changes nothing and sends no textChanged, so the width is set
            // here too.
            field->adjustWidth();
            slot = field;
        }
        // Kept for the id comparison at the next rebuild().
        slot->setProperty("segmentId", segment.id);
        layout->addWidget(slot, i == segments.size() - 1 ? 1 : 0);
        m_row->slotWidgets.append(slot);
    }
    if (hadFocus && m_state.focusedSegmentIndex()) {
        // The index may date from a longer pattern: index 4 with three segments left becomes 2. If
        // a chip stands there, no slot takes the focus.
        const int index = std::clamp(*m_state.focusedSegmentIndex(), 0, int(segments.size()) - 1);
        if (QWidget* slot = m_row->slotWidgets[index]; qobject_cast<QLineEdit*>(slot)) {
            slot->setFocus();
            static_cast<QLineEdit*>(slot)->end(false);
        }
    }
}

// Frames are global because the pointer positions given to updateDrag() are. A slot already
// destroyed is skipped without shifting the indices of the others.
void PatternTokenEditor::reportFrames() {
    m_state.setEditorGlobalFrame(QRectF(m_row->mapToGlobal(QPoint(0, 0)), QSizeF(m_row->size())));
    for (qsizetype i = 0; i < m_row->slotWidgets.size(); ++i)
        if (QWidget* slot = m_row->slotWidgets[i])
            m_state.setSlotGlobalFrame(int(i), QRectF(slot->mapToGlobal(QPoint(0, 0)), QSizeF(slot->size())));
}

PatternTokenRow::PatternTokenRow(PowerRenameState& state, QWidget* parent) : QWidget(parent), m_state(state) {
    setObjectName(QStringLiteral("powerRenamePatternRow"));
}

void PatternTokenRow::paintEvent(QPaintEvent*) {
    const auto hover = m_state.hoverDropIndex();
    if (!hover || slotWidgets.isEmpty())
        return;
    // Before a slot the 2-pixel bar ends at its left edge: a slot at 50 puts it at 48, inside the
    // 3-pixel gap. A drop at the end goes 4 pixels past the last field's text, held inside the
    // row; that branch casts without a check, so the last slot must be a text field.
    double x = 0;
    if (*hover < slotWidgets.size() && slotWidgets[*hover])
        x = slotWidgets[*hover]->geometry().left() - 2;
    else if (slotWidgets.last())
        x = std::min(slotWidgets.last()->geometry().left() +
                         slotWidgets.last()->fontMetrics().horizontalAdvance(
                             static_cast<QLineEdit*>(slotWidgets.last().data())->text()) +
                         4.0,
                     width() - 3.0);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(cyan());
    painter.drawRoundedRect(QRectF(x, (height() - 18) / 2.0, 2, 18), 1, 1);
}

PatternTokenChip::PatternTokenChip(PowerRenameState& state, PatternTokenEditor& editor, int index,
                                   const QString& token, QWidget* parent)
    : QWidget(parent), m_state(state), m_editor(editor), m_index(index), m_token(token) {
    setObjectName(QStringLiteral("powerRenamePatternChip%1").arg(index));
    setAccessibleName(token);
    setFont(uiFont(font(), 11, QFont::DemiBold));
    setCursor(Qt::OpenHandCursor);
    // Measured after setFont(), as sizeHint() uses the current font.
    setFixedSize(sizeHint());
}

QSize PatternTokenChip::sizeHint() const {
    const QFontMetrics metrics(font());
    return {metrics.horizontalAdvance(m_token) + 14, metrics.height() + 6};
}

void PatternTokenChip::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setOpacity(m_state.draggingFromSegmentIndex() == m_index && m_state.draggingToken() ? 0.28 : 1.0);
    const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    painter.setPen(QPen(withAlpha(cyan(), 0.45), 1));
    painter.setBrush(withAlpha(cyan(), 0.2));
    painter.drawRoundedRect(r, 6, 6);
    painter.setPen(cyan());
    painter.drawText(rect(), Qt::AlignCenter, m_token);
}

void PatternTokenChip::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton)
        return;
    m_pressed = true;
    m_dragging = false;
    m_pressGlobal = event->globalPosition().toPoint();
}

void PatternTokenChip::mouseMoveEvent(QMouseEvent* event) {
    if (!m_pressed)
        return;
    const QPoint global = event->globalPosition().toPoint();
    // One pixel right and one down add up to 2 and still count as a press; two right and one down
    // reach 3 and start the drag.
    if (!m_dragging && (global - m_pressGlobal).manhattanLength() < kDragThreshold)
        return;
    if (!m_dragging) {
        m_dragging = true;
        m_state.beginTokenDrag(m_token, m_index);
    }
    // Reported on each move, so the state compares the pointer with where the slots are now, not
    // where they were at the press.
    m_editor.reportFrames();
    m_state.updateDrag(global);
}

void PatternTokenChip::mouseReleaseEvent(QMouseEvent*) {
    // The flags are copied and cleared before endDrag(), and a press that never became a drag ends
    // without a call to the state.
    const bool dragging = m_dragging;
    m_pressed = m_dragging = false;
    // The state may rebuild the editor, this chip included: it is deleted later, not now.
    if (dragging)
        m_state.endDrag();
}

} // namespace kelvane
