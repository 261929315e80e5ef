#pragma once

#include <QWidget>

class QScrollArea;
class QVBoxLayout;

namespace kelvane {

// The scrolling area under the title row, 340 high, on a faint rounded fill: it holds the card
// of the selected tab, replaced whole when the tab changes.
class CardArea : public QWidget {
    Q_OBJECT
public:
    static constexpr int kHeight = 340;

    explicit CardArea(QWidget* parent = nullptr);

    // Replaces the shown card; the area takes ownership.
    void setCard(QWidget* card);
    QWidget* card() const { return m_card; }
    QScrollArea* scrollArea() const { return m_scroll; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QScrollArea* m_scroll;
    QWidget* m_card = nullptr;
};

} // namespace kelvane
