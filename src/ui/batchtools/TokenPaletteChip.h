#pragma once

#include <QPushButton>

namespace kelvane {

class PatternTokenEditor;
class PowerRenameState;

// A token of the palette: a click (or Space) inserts it after the focused text, a drag drops it
// where the pattern field shows the marker.
class TokenPaletteChip : public QPushButton {
    Q_OBJECT
public:
    TokenPaletteChip(PowerRenameState& state, PatternTokenEditor& editor, const QString& token,
                     QWidget* parent = nullptr);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    PowerRenameState& m_state;
    PatternTokenEditor& m_editor;
    QString m_token;
    QPoint m_pressGlobal;
    bool m_dragging = false;
};

// The dragged token floating over the dialog, or "Remove" when a chip is outside the field.
class FloatingTokenChip : public QWidget {
    Q_OBJECT
public:
    FloatingTokenChip(PowerRenameState& state, QWidget* dialog);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void follow();

    PowerRenameState& m_state;
};

} // namespace kelvane
