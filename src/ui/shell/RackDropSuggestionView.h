#pragma once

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

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    RackDropSuggestionState& m_state;
};

} // namespace kelvane
