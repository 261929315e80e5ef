#pragma once

#include <QList>
#include <QPointer>
#include <QScrollArea>

class QLineEdit;

namespace kelvane {

class PowerRenameState;
class PatternTokenRow;

// The one-line pattern field: text fields for the literal text, chips for the tokens. All
// pattern logic is the state's; the editor draws it, forwards edits and drags, and reports where
// its row and slots are on screen.
class PatternTokenEditor : public QScrollArea {
    Q_OBJECT
public:
    explicit PatternTokenEditor(PowerRenameState& state, QWidget* parent = nullptr);

    // Tells the state where the row and every slot are, in global coordinates.
    void reportFrames();
    QList<QWidget*> slotList() const;

private:
    void rebuild();

    PowerRenameState& m_state;
    PatternTokenRow* m_row;
};

// The row inside the editor; draws the drop marker between slots.
class PatternTokenRow : public QWidget {
    Q_OBJECT
public:
    PatternTokenRow(PowerRenameState& state, QWidget* parent);

    QList<QPointer<QWidget>> slotWidgets;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    PowerRenameState& m_state;
};

// A token of the pattern; dragging it moves it, dragging it out of the field removes it.
class PatternTokenChip : public QWidget {
    Q_OBJECT
public:
    PatternTokenChip(PowerRenameState& state, PatternTokenEditor& editor, int index, const QString& token,
                     QWidget* parent);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    PowerRenameState& m_state;
    PatternTokenEditor& m_editor;
    int m_index;
    QString m_token;
    QPoint m_pressGlobal;
    bool m_pressed = false;
    bool m_dragging = false;
};

} // namespace kelvane
