#include "ui/explorer/columns/FolderColumnView.h"

#include "ui/controls/Typography.h"
#include "ui/explorer/ExplorerStyle.h"
#include "ui/explorer/columns/ColumnRowDelegate.h"
#include "ui/explorer/columns/FolderColumnModel.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QListView>
#include <QPainter>
#include <QVBoxLayout>

namespace kelvane {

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
    m_list->setItemDelegate(new ColumnRowDelegate(settings, m_list));
    m_list->setFrameShape(QFrame::NoFrame);
    m_list->setSelectionMode(QAbstractItemView::NoSelection);
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_list->setUniformItemSizes(true);
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_list->setSpacing(0);
    m_list->setContentsMargins(0, 2, 0, 2);
    m_list->viewport()->setAutoFillBackground(false);
    m_list->installEventFilter(this);
    layout->addWidget(m_list, 1);

    connect(m_list, &QListView::clicked, this, [this](const QModelIndex& index) {
        emit rowChosen(index.data(FolderColumnModel::PathRole).toString(),
                       index.data(FolderColumnModel::BrowsableRole).toBool(), false);
    });
    connect(m_list, &QListView::doubleClicked, this, [this](const QModelIndex& index) {
        emit rowOpened(index.data(FolderColumnModel::PathRole).toString(),
                       index.data(FolderColumnModel::BrowsableRole).toBool());
    });
}

void FolderColumnView::setTitle(const QString& title) {
    m_title->setText(title);
    m_list->setAccessibleName(title);
    m_list->setObjectName(m_isCurrent ? QStringLiteral("currentColumn") : QStringLiteral("folderColumn"));
}

QString FolderColumnView::title() const {
    return m_title->text();
}

bool FolderColumnView::eventFilter(QObject* watched, QEvent* event) {
    if (watched != m_list || event->type() != QEvent::KeyPress)
        return QWidget::eventFilter(watched, event);
    auto* key = static_cast<QKeyEvent*>(event);
    const QModelIndex current = m_list->currentIndex();
    const QString path = current.data(FolderColumnModel::PathRole).toString();
    const bool browsable = current.data(FolderColumnModel::BrowsableRole).toBool();
    switch (key->key()) {
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_Home:
    case Qt::Key_End:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown: {
        if (!current.isValid() && m_model->rowCount() > 0) {
            m_list->setCurrentIndex(m_model->index(0));
        } else {
            // Let the view move, then report where it landed.
            m_list->removeEventFilter(this);
            QApplication::sendEvent(m_list, key);
            m_list->installEventFilter(this);
        }
        const QModelIndex now = m_list->currentIndex();
        if (now.isValid())
            emit rowChosen(now.data(FolderColumnModel::PathRole).toString(),
                           now.data(FolderColumnModel::BrowsableRole).toBool(), true);
        return true;
    }
    case Qt::Key_Right:
        if (current.isValid() && browsable)
            emit rowChosen(path, true, false);
        return true;
    case Qt::Key_Left:
        emit leaveRequested();
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (current.isValid())
            emit rowOpened(path, browsable);
        return true;
    default:
        return QWidget::eventFilter(watched, event);
    }
}

void FolderColumnView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QColor base = palette().color(QPalette::Base);
    QColor tint = palette().color(QPalette::WindowText);
    tint.setAlphaF(m_isCurrent ? 0.03f : 0.015f);
    painter.fillRect(rect(), base);
    painter.fillRect(rect(), tint);
    QColor header = palette().color(QPalette::WindowText);
    header.setAlphaF(m_isCurrent ? 0.05f : 0.02f);
    painter.fillRect(QRect(0, 0, width(), m_title->height()), header);
}

} // namespace kelvane
