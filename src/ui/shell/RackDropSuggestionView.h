#pragma once

#include <QVariantAnimation>
#include <QWidget>

namespace kelvane {

class RackDropSuggestionState;

// The hint's face: a gradient badge with an arrow (a shirt while hovered), a title and a
// subtitle, in a rounded card with a gradient border that grows a little while hovered.
class RackDropSuggestionView : public QWidget {
    Q_OBJECT
public:
    explicit RackDropSuggestionView(RackDropSuggestionState& state, QWidget* parent = nullptr);

    QString title() const;
    QString subtitle() const;
    // How far the drawing has moved towards the hovered look and the pulse's "on" phase, 0 to 1.
    double hoverPhase() const { return m_hover; }
    double pulsePhase() const { return m_pulse; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void follow(QVariantAnimation& animation, double& value, double to);

    RackDropSuggestionState& m_state;
    // Hover changes spring into place; the pulse breathes along an ease-in-out curve.
    QVariantAnimation m_hoverAnimation;
    QVariantAnimation m_pulseAnimation;
    double m_hover = 0;
    double m_pulse = 0;
};

} // namespace kelvane
