#pragma once

#include <QObject>
#include <QPoint>
#include <QString>

class QAbstractItemView;

namespace kelvane {

// Turns a right-click on an item of one of the explorer's item views into a request for that
// item's menu. Clicks between items are left to the view's parents; the selection is untouched.
class RowMenuRequests : public QObject {
    Q_OBJECT
public:
    // Watches `view`, whose rows name their item's path under `pathRole`; owned by the view.
    static RowMenuRequests* watch(QAbstractItemView* view, int pathRole);

signals:
    void requested(const QString& path, const QPoint& globalPos);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    RowMenuRequests(QAbstractItemView* view, int pathRole);

    QAbstractItemView* m_view;
    int m_pathRole;
};

} // namespace kelvane
