/*
 * Builds one column as a title, a divider and a list, with the rows painted by ColumnRowDelegate
 * from a FolderColumnModel. Clicks leave as signals carrying the row's path and whether it is
 * browsable, so no navigation happens here. Selection and focus are switched off in the list, and
 * the highlight the user sees comes from the model's HighlightRole instead.
 */
#include "ui/explorer/columns/FolderColumnView.h"

#include "ui/controls/Typography.h"
#include "ui/explorer/ExplorerStyle.h"
#include "ui/explorer/columns/ColumnRowDelegate.h"
#include "ui/explorer/columns/FolderColumnModel.h"

#include <QLabel>
#include <QListView>
#include <QPainter>
#include <QVBoxLayout>

namespace kelvane {

// Neither this widget nor the list takes ownership of the model; it has to live as long as the
// column uses it.
FolderColumnView::FolderColumnView(FolderColumnModel* model, AppSettings& settings, bool isCurrent, QWidget* parent)
    : QWidget(parent), m_model(model), m_isCurrent(isCurrent) {
    setFixedWidth(kWidth);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    m_title = plainLabel({}, uiFont(11, QFont::Bold), isCurrent ? QColor() : explorerstyle::secondaryText());
    m_title->setContentsMargins(10, 6, 10, 6);
    m_title->setAutoFillBackground(false);
    layout->addWidget(m_title);
    auto* divider = new QFrame;
    divider->setFrameShape(QFrame::HLine);
    divider->setFixedHeight(1);
    layout->addWidget(divider);

    m_list = new QListView;
    m_list->setModel(model);
    // The list does not own its delegate, so the delegate gets the list as its parent to be
    // deleted with it.
    m_list->setItemDelegate(new ColumnRowDelegate(settings, m_list));
    m_list->setFrameShape(QFrame::NoFrame);
    m_list->setSelectionMode(QAbstractItemView::NoSelection);
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Holds because the delegate's sizeHint() is the same for every index; row heights that vary
    // would need this off.
    m_list->setUniformItemSizes(true);
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_list->setSpacing(0);
    m_list->setContentsMargins(0, 2, 0, 2);
    // Left unfilled so that the tint from paintEvent() shows behind the rows.
    m_list->viewport()->setAutoFillBackground(false);
    m_list->setFocusPolicy(Qt::NoFocus);
    layout->addWidget(m_list, 1);

    // A double click begins with an ordinary click, so rowChosen arrives before rowOpened and its
    // receiver must cope with both.
    connect(m_list, &QListView::clicked, this, [this](const QModelIndex& index) {
        emit rowChosen(index.data(FolderColumnModel::PathRole).toString(),
                       index.data(FolderColumnModel::BrowsableRole).toBool());
    });
    connect(m_list, &QListView::doubleClicked, this, [this](const QModelIndex& index) {
        emit rowOpened(index.data(FolderColumnModel::PathRole).toString(),
                       index.data(FolderColumnModel::BrowsableRole).toBool());
    });
}

void FolderColumnView::setTitle(const QString& title) {
    m_title->setText(title);
    m_list->setAccessibleName(title);
    // The list gets its object name only here, so a lookup by that name finds it after the first
    // setTitle().
    m_list->setObjectName(m_isCurrent ? QStringLiteral("currentColumn") : QStringLiteral("folderColumn"));
}

QString FolderColumnView::title() const {
    return m_title->text();
}

void FolderColumnView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QColor base = palette().color(QPalette::Base);
    QColor tint = palette().color(QPalette::WindowText);
    // The tint lies over the opaque base and the header over the tint, so the title strip comes
    // out stronger than the rows: 0.05 on top of 0.03 in the current column.
    tint.setAlphaF(m_isCurrent ? 0.03f : 0.015f);
    painter.fillRect(rect(), base);
    painter.fillRect(rect(), tint);
    QColor header = palette().color(QPalette::WindowText);
    header.setAlphaF(m_isCurrent ? 0.05f : 0.02f);
    painter.fillRect(QRect(0, 0, width(), m_title->height()), header);
}

} // namespace kelvane
