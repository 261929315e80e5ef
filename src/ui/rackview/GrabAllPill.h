#pragma once

#include <QAbstractButton>

namespace kelvane {

// The header's pill: a click selects every item or clears the selection; a drag of 3 points
// asks for the selected items (or all of them) to be dragged out.
class GrabAllPill : public QAbstractButton {
    Q_OBJECT
public:
    explicit GrabAllPill(QWidget* parent = nullptr);

    // How many items the pill works on, and whether they are a selection.
    void setState(int count, bool hasSelection);
    bool hasSelection() const { return m_hasSelection; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    void dragRequested();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    QFont captionFont() const;

    int m_count = 0;
    bool m_hasSelection = false;
    QPointF m_pressPos;
    bool m_dragging = false;
};

} // namespace kelvane
