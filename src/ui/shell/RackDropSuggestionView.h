#pragma once

#include <QPainterPath>
#include <QVariantAnimation>
#include <QWidget>

namespace kelvane {

class AppSettings;
class Compositor;
class RackDropSuggestionState;

// The hint's face: a gradient badge with an arrow (a shirt while hovered), a title and a
// subtitle, in a rounded card with a gradient border that grows a little while hovered.
class RackDropSuggestionView : public QWidget {
    Q_OBJECT
public:
    RackDropSuggestionView(RackDropSuggestionState& state, AppSettings& settings, Compositor& compositor,
                           QWidget* parent = nullptr);

    QString title() const;
    QString subtitle() const;
    // The lines' fonts and the room they have beside the badge; a longer text is cut short.
    QFont titleFont() const;
    QFont subtitleFont() const;
    static constexpr double kTextWidth = 137;
    // How far the drawing has moved towards the hovered look and the pulse's "on" phase, 0 to 1.
    double hoverPhase() const { return m_hover; }
    double pulsePhase() const { return m_pulse; }

    // The card as drawn now, in the view's coordinates: 192 x 42 centred, grown while hovered.
    QPainterPath cardShape() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void follow(QVariantAnimation& animation, double& value, double to);
    // Without a compositor the window's unpainted corners would show black: it is cut to the card.
    void updateWindowShape();

    RackDropSuggestionState& m_state;
    AppSettings& m_settings;
    Compositor& m_compositor;
    // Hover changes spring into place; the pulse breathes along an ease-in-out curve.
    QVariantAnimation m_hoverAnimation;
    QVariantAnimation m_pulseAnimation;
    double m_hover = 0;
    double m_pulse = 0;
};

} // namespace kelvane
