#pragma once

#include <QWidget>

namespace kelvane {

class AppSettings;
class Compositor;

// The shared background of the floating surfaces. Translucent unless the user switched
// translucency off; otherwise an opaque fill of the palette's colour (the control background for
// sidebars and headers, the window colour for everything else). Blending behind the window, it
// replaces the window's pixels and is translucent only where a compositor blends the window with
// what lies behind it; blending within the window, it lies over what the window drew beneath it.
// Fills its whole rectangle, rounded by `cornerRadius`.
class VisualEffectView : public QWidget {
    Q_OBJECT
public:
    enum class Material { popover, sidebar, headerView, windowBackground, ultraThin };
    enum class Blending { behindWindow, withinWindow };

    // Opacity of the translucent fill.
    static constexpr double kTranslucentAlpha = 0.86;

    VisualEffectView(Material material, AppSettings& settings, Compositor& compositor,
                     QWidget* parent = nullptr, Blending blending = Blending::behindWindow);
    // The background of `host`: under all its other children, always as large as it.
    static VisualEffectView* under(QWidget* host, Material material, AppSettings& settings, Compositor& compositor,
                                   Blending blending = Blending::behindWindow);

    void setCornerRadius(double radius);
    // A 1-unit line along the rounded outline, over the fill; transparent for none.
    void setOutlineColor(const QColor& color);
    Material material() const { return m_material; }
    void setMaterial(Material material);

    // What the view paints now.
    bool isTranslucent() const;
    QColor fillColor() const;
    // The fill of `material` in `palette`, translucent or opaque; for surfaces that paint it themselves.
    static QColor fillColor(Material material, const QPalette& palette, bool translucent);
    static bool isTranslucent(const AppSettings& settings, const Compositor& compositor,
                              Blending blending = Blending::behindWindow);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    Material m_material;
    Blending m_blending;
    AppSettings& m_settings;
    Compositor& m_compositor;
    double m_cornerRadius = 0;
    QColor m_outline = Qt::transparent;
};

} // namespace kelvane
