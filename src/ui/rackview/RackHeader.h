#pragma once

#include <QWidget>

#include <optional>

class QLabel;

namespace kelvane {

class GrabAllPill;

// The rack's header line: icon, title, the grab-all pill, the rack-only countdown and the counts.
class RackHeader : public QWidget {
    Q_OBJECT
public:
    explicit RackHeader(QWidget* parent = nullptr);

    GrabAllPill* pill() const { return m_pill; }
    QLabel* countsLabel() const { return m_counts; }
    QLabel* countdownBadge() const { return m_badge; }

    void setCounts(qsizetype items, qint64 maxHangers);
    // The title in the interface language.
    void setTitle(const QString& title);
    void setCountdown(std::optional<int> secondsLeft);

private:
    GrabAllPill* m_pill;
    QLabel* m_badge;
    QLabel* m_counts;
    QLabel* m_title;
};

} // namespace kelvane
