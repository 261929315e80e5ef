#pragma once

#include <QAbstractButton>

class QVariantAnimation;

namespace kelvane {

// The program's own switch: a capsule, gradient while on, with a white knob that slides to the
// side of the value. A click or Space flips it; every change of the value, whoever makes it,
// slides the knob. It has no text of its own: its owner gives it an accessible name.
class RazozaVaviRidazu : public QAbstractButton {
    Q_OBJECT
public:
    static constexpr int kWidth = 38;
    static constexpr int kHeight = 22;
    static constexpr int kKnob = 18;

    explicit RazozaVaviRidazu(QWidget* parent = nullptr);

    QSize sizeHint() const override { return {kWidth, kHeight}; }
    QSize minimumSizeHint() const override { return sizeHint(); }

    // 0 with the knob at the left end, 1 at the right end (moves during the slide).
    double knobPosition() const { return m_knob; }

protected:
    void paintEvent(QPaintEvent* event) override;
    bool hitButton(const QPoint& pos) const override { return rect().contains(pos); }

private:
    void slideTo(bool on);

    double m_knob = 0.0;
    QVariantAnimation* m_slide;
};

} // namespace kelvane
