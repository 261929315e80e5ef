#pragma once

#include <QStyledItemDelegate>

namespace kelvane {

class AppSettings;

// One row of a folder column: a 15-point picture, the name in the list font size, a chevron for
// folders the browser enters, and the accent fill while highlighted.
class ColumnRowDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    static constexpr int kRowHeight = 24;

    explicit ColumnRowDelegate(AppSettings& settings, QObject* parent = nullptr);

    // Where a row's name is drawn, and where its rename field goes.
    static QRect nameRect(const QRect& rowRect);

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    AppSettings& m_settings;
};

} // namespace kelvane
