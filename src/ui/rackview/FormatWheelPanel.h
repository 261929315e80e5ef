#pragma once

#include "core/rack/wheel/WheelSlice.h"

#include <QVariantAnimation>
#include <QWidget>

#include <optional>

namespace kelvane {

// The format wheel's 240 x 240 window: a round menu of slices around a centre disc, drawn over
// everything, never focused and transparent to the pointer, so drags go on to what lies below.
class FormatWheelPanel : public QWidget {
    Q_OBJECT
public:
    explicit FormatWheelPanel(QWidget* parent = nullptr);

    void setSlices(const WheelSlices& slices);
    void setSelected(const std::optional<QString>& ext);
    WheelSlices slices() const { return m_slices; }
    // The text in the centre: the highlighted slice's label, else "Convert".
    QString centreText() const;
    // How highlighted slice `index` is drawn now, 0 to 1: a change eases out over 0.12 s.
    double highlightLevel(int index) const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    WheelSlices m_slices;
    std::optional<QString> m_selected;
    std::optional<QString> m_previous; // fading out while the new highlight fades in
    QVariantAnimation m_highlight;
    double m_progress = 1;
};

} // namespace kelvane
