#pragma once

#include <QAbstractButton>
#include <QBrush>

namespace kelvane {

// A plain capsule button of the preview's bars: a caption, optionally a leading glyph, on a fill.
class PreviewBarButton : public QAbstractButton {
    Q_OBJECT
public:
    PreviewBarButton(const QString& text, QWidget* parent = nullptr);

    void setFill(const QBrush& fill);
    void setTextColor(const QColor& color);
    void setPointSize(double points, QFont::Weight weight);
    void setPadding(int horizontal, int vertical);
    // A round button (the undo button): no caption, the glyph on a circle.
    void setRound(bool round);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QBrush m_fill;
    QColor m_textColor = Qt::white;
    int m_padX = 8;
    int m_padY = 5;
    bool m_round = false;
};

// The dark capsule behind one of the preview's bars, outlined in white at `outlineAlpha`.
void paintBarCapsule(QWidget* bar, float outlineAlpha);
// The black shadow a bar casts `offsetY` points down, `radius` points soft.
void addBarShadow(QWidget* bar, double opacity, double radius, double offsetY);

} // namespace kelvane
