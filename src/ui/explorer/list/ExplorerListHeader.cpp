/*
 * Draws the list's column header and handles its sorting, resizing, auto-fit, reordering and
 * column menu. Widths and column order are kept in the settings, and the sort state and the
 * dragged column in the view model; the handlers write there, and `applyWidths` brings stored
 * widths into the Qt sections. A left press is held in `m_press`, and where it lands decides its
 * meaning: on a grip it can become a resize, elsewhere a sort click or a column drag. During a
 * column drag the order changes as the pointer enters columns, before the drop.
 */
#include "ui/explorer/list/ExplorerListHeader.h"

#include "core/explorer/columns/ColumnAutoFit.h"
#include "core/explorer/model/FinderExplorerViewModel.h"
#include "core/settings/AppSettings.h"
#include "core/settings/L10n.h"
#include "platform/Clock.h"
#include "platform/Haptics.h"
#include "ui/controls/LiveTexts.h"
#include "ui/controls/TransientMenu.h"
#include "ui/controls/Typography.h"
#include "ui/explorer/ExplorerListModel.h"
#include "ui/explorer/list/ExplorerRowDelegate.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QDrag>
#include <QFontMetricsF>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace kelvane {

namespace {
QFont headerFont(double size, bool bold) {
    return uiFont(size, bold ? QFont::Bold : QFont::Medium);
}
} // namespace

ExplorerListHeader::ExplorerListHeader(FinderExplorerViewModel& model, QWidget* parent)
    : QHeaderView(Qt::Horizontal, parent), m_model(model), m_settings(*model.dependencies().settings) {
    setObjectName(QStringLiteral("explorerListHeader"));
    (new LiveTexts(m_settings, this))->addAccessibleName(this, QStringLiteral("Columns"));
    // Qt's own resizing, moving and clicking of sections is switched off, because the mouse
    // handlers below do that work and would compete with it.
    setSectionResizeMode(QHeaderView::Fixed);
    setSectionsMovable(false);
    setSectionsClickable(false);
    setStretchLastSection(false);
    // Leaves the lower limit to each column's own minimum width instead of the larger one a style
    // may set.
    setMinimumSectionSize(1);
    setMouseTracking(true);
    setAcceptDrops(true);
    viewport()->setAcceptDrops(true);
    setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    setFocusPolicy(Qt::NoFocus);

    auto repaint = [this] { viewport()->update(); };
    connect(&model, &FinderExplorerViewModel::sortColumnChanged, this, repaint);
    connect(&model, &FinderExplorerViewModel::sortAscendingChanged, this, repaint);
    connect(&m_settings, &AppSettings::debugColumnHeaderFontSizeChanged, this, [this] { updateGeometry(); });
    connect(&m_settings, &AppSettings::disableTranslucencyChanged, this, repaint);
    connect(&m_settings, &AppSettings::debugTranslucencyOpacityChanged, this, repaint);
}

QSize ExplorerListHeader::sizeHint() const {
    QSize size = QHeaderView::sizeHint();
    // The height is fixed, whatever the style or the header font would ask for.
    size.setHeight(kHeight);
    return size;
}

// Gives an empty id without a model or for an index out of range. That covers the -1 from
// `logicalIndexAt` when the pointer is past the last column, so callers can pass its result
// straight in.
QString ExplorerListHeader::columnAt(int logical) const {
    if (!model() || logical < 0 || logical >= count())
        return {};
    return model()->headerData(logical, Qt::Horizontal, ExplorerListModel::ColumnIdRole).toString();
}

void ExplorerListHeader::applyWidths() {
    for (int i = 0; i < count(); ++i) {
        // Stored widths may be fractional while sections are whole: 120.6 becomes 121. Sections
        // already at that size are left alone, which avoids needless resize signals.
        const int width = static_cast<int>(std::lround(ListColumns::width(m_settings, columnAt(i))));
        if (sectionSize(i) != width)
            resizeSection(i, width);
    }
}

// Returns the column whose right edge is near `x`, or -1. The reach extends to both sides of the
// edge, so a press just inside the next column still resizes the one on its left. If two edges are
// in reach, the lower logical index wins.
int ExplorerListHeader::gripAt(int x) const {
    for (int i = 0; i < count(); ++i) {
        const int right = sectionViewportPosition(i) + sectionSize(i);
        if (std::abs(x - right) <= kGripHalfWidth)
            return i;
    }
    return -1;
}

void ExplorerListHeader::paintEvent(QPaintEvent* event) {
    {
        // The inner block ends this painter before the base class opens its own on the same
        // viewport; two painters cannot be active on one widget at once.
        QPainter painter(viewport());
        QColor background = palette().color(QPalette::Window);
        if (!m_settings.disableTranslucency())
            background.setAlphaF(static_cast<float>(m_settings.debugTranslucencyOpacity()));
        painter.fillRect(viewport()->rect(), background);
    }
    QHeaderView::paintEvent(event);
}

void ExplorerListHeader::paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const {
    const ListColumnSpec spec = ListColumns::spec(columnAt(logicalIndex));
    const bool active = spec.sortColumn && *spec.sortColumn == m_model.sortColumn();
    const double size = m_settings.debugColumnHeaderFontSize();
    QColor primary = palette().color(QPalette::Text);
    QColor secondary = ExplorerRowDelegate::secondaryTextColor(palette());

    painter->save();
    painter->setFont(headerFont(size, active));
    painter->setPen(active ? primary : secondary);
    const double inset = spec.sortColumn ? spec.inset : 8;
    // The sorted column gives up 20 points on the right for the arrow, the others 6.
    QRect text = rect.adjusted(static_cast<int>(inset), 0, -(active ? 20 : 6), 0);
    painter->drawText(text, Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine,
                      QFontMetrics(painter->font()).elidedText(L10n::t(spec.headerText), Qt::ElideRight,
                                                               text.width()));
    painter->setRenderHint(QPainter::Antialiasing);
    if (active) {
        // The sort arrow: a chevron pointing up while ascending.
        const QPointF centre(rect.right() - 6 - 5 - 4, rect.center().y() + 0.5);
        // Painter y grows downwards, so -1 puts the tip 1.75 above the centre and the two ends
        // 1.75 below it.
        const double up = m_model.sortAscending() ? -1 : 1;
        QPainterPath chevron;
        chevron.moveTo(centre.x() - 3.5, centre.y() - up * 1.75);
        chevron.lineTo(centre.x(), centre.y() + up * 1.75);
        chevron.lineTo(centre.x() + 3.5, centre.y() - up * 1.75);
        QPen pen(primary, 1.6);
        pen.setCapStyle(Qt::RoundCap);
        painter->setPen(pen);
        painter->drawPath(chevron);
    }
    // The resize grip.
    QColor grip = ExplorerRowDelegate::stripeColor(palette());
    grip.setAlphaF(0.22f);
    // This one-point line marks the edge; how far from it the pointer still takes hold is decided
    // in `gripAt`.
    painter->fillRect(QRectF(rect.right() - 0.5, rect.center().y() - 7, 1, 14), grip);
    painter->restore();
}

void ExplorerListHeader::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    Press press;
    press.origin = event->position().toPoint();
    // The grip is tested first because its reach lies inside the sections, where the press would
    // otherwise count as a click on a column.
    const int grip = gripAt(press.origin.x());
    if (grip >= 0) {
        const ListColumnSpec spec = ListColumns::spec(columnAt(grip));
        press.resizeColumn = columnAt(grip);
        // Starts from the stored width, not from the section size, which has been rounded.
        press.resize.emplace(ListColumns::width(m_settings, press.resizeColumn), spec.minWidth, spec.maxWidth);
    } else {
        press.logical = logicalIndexAt(press.origin);
    }
    m_press = press;
    event->accept();
}

void ExplorerListHeader::mouseMoveEvent(QMouseEvent* event) {
    const QPoint pos = event->position().toPoint();
    if (!m_press) {
        viewport()->setCursor(gripAt(pos.x()) >= 0 ? Qt::SplitHCursor : Qt::ArrowCursor);
        return;
    }
    const int dx = pos.x() - m_press->origin.x();
    if (m_press->resize) {
        // The threshold applies until the resize has begun. After that, small distances count too,
        // so the column can be dragged back to its starting width.
        if (!m_press->resizing && std::abs(dx) < kDragThreshold)
            return;
        m_press->resizing = true;
        // From the width at the start of the drag, so the column follows the pointer.
        const double width = m_press->resize->widthAt(dx);
        m_model.checkColumnFormatHaptic(m_press->resizeColumn, width);
        ListColumns::setWidth(m_settings, m_press->resizeColumn, width);
        return;
    }
    if (m_press->logical >= 0 && !m_press->dragged &&
        (pos - m_press->origin).manhattanLength() >= QApplication::startDragDistance()) {
        m_press->dragged = true;
        const int logical = m_press->logical;
        // The drag runs its own event loop and takes the mouse release, so the press has to be
        // dropped first. Left in place, it would make later moves look like part of it.
        m_press.reset();
        startColumnDrag(logical);
    }
}

void ExplorerListHeader::mouseReleaseEvent(QMouseEvent* event) {
    if (!m_press)
        return;
    const Press press = *m_press;
    m_press.reset();
    // A press on a grip does not sort, even if the pointer did not move.
    if (press.resize || press.dragged || press.logical < 0)
        return;
    // As with a button, a click counts when it ends on the column where it began.
    if (logicalIndexAt(event->position().toPoint()) != press.logical)
        return;
    const ListColumnSpec spec = ListColumns::spec(columnAt(press.logical));
    if (spec.sortColumn)
        m_model.toggleSort(*spec.sortColumn);
}

void ExplorerListHeader::mouseDoubleClickEvent(QMouseEvent* event) {
    const int grip = gripAt(event->position().toPoint().x());
    if (grip >= 0) {
        // The double-click's closing release then finds no press and does nothing.
        m_press.reset();
        autoFit(columnAt(grip));
        return;
    }
    // A quick second click on a cell is one more click.
    mousePressEvent(event);
}

void ExplorerListHeader::autoFit(const QString& columnId) {
    const ExplorerDependencies& deps = m_model.dependencies();
    // Measured in bold, the form the title takes while its column is sorted, so that sorting by it
    // later does not need more room.
    const QFontMetricsF headerMetrics(headerFont(m_settings.debugColumnHeaderFontSize(), true));
    const QFontMetricsF rowMetrics(FinderExplorerViewModel::listFont(m_settings.debugFileListFontSize()));
    // Time and language are read once, so the date texts in one measurement are formed against the
    // same moment.
    const QDateTime now = deps.clock->now();
    const AppLanguage language = resolved(m_settings.appLanguage(), *deps.languages);
    ColumnMeasure measure;
    // These functions capture local variables by reference, so `measure` must not be kept beyond
    // this call.
    measure.header = [&](const QString& text) { return headerMetrics.horizontalAdvance(text); };
    measure.row = [&](const QString& text) { return rowMetrics.horizontalAdvance(text); };
    measure.iconSize = m_settings.debugFileIconSize();
    measure.dateText = [&](const QDateTime& date) { return formatColumnDate(date, now, language); };
    const ListColumnSpec spec = ListColumns::spec(columnId);
    const double widest = autoFitWidth(columnId, m_model.visibleNodesList(), measure);
    // A very long name stops at the column's maximum width, and a column of short texts keeps its
    // minimum.
    ListColumns::setWidth(m_settings, columnId, ListColumns::clampWidth(widest, spec.minWidth, spec.maxWidth));
}

QMenu* ExplorerListHeader::buildMenu(QWidget* parent) {
    auto* menu = new QMenu(parent);
    menu->setObjectName(QStringLiteral("explorerColumnMenu"));
    const QStringList order = m_settings.columnOrder();
    for (const HeaderMenuEntry& entry : ListColumns::headerMenu()) {
        if (entry.dividerBefore)
            menu->addSeparator();
        QAction* action = menu->addAction(L10n::t(entry.title));
        action->setObjectName(QStringLiteral("columnToggle:") + entry.title);
        // An entry without a column id is shown greyed out and gets no action.
        if (entry.column.isEmpty()) {
            action->setEnabled(false);
            continue;
        }
        action->setCheckable(true);
        action->setChecked(order.contains(entry.column));
        // The handler runs long after this loop has ended, so it holds its own copy of the id.
        const QString column = entry.column;
        connect(action, &QAction::triggered, this, [this, column] {
            // The order is read again at the time of the click instead of taken from `order`,
            // which may be out of date by then and serves for the check marks.
            m_settings.setColumnOrder(ListColumns::toggled(m_settings.columnOrder(), column));
            // The view model has its own flag for this column. It is set from the order just
            // stored, so the two agree.
            if (column == ListColumns::kDateCreated)
                m_model.setShowDateCreatedColumn(m_settings.columnOrder().contains(ListColumns::kDateCreated));
        });
    }
    return menu;
}

void ExplorerListHeader::contextMenuEvent(QContextMenuEvent* event) {
    // The menu is built anew for each opening, so its check marks match the current columns.
    popupTransient(buildMenu(this), event->globalPos());
}

void ExplorerListHeader::startColumnDrag(int logical) {
    const QString id = columnAt(logical);
    if (id.isEmpty())
        return;
    // Set before the drag starts, because the drag handlers take the column from the model and
    // refuse a drag while it is empty. The text in the mime data satisfies the check on entry but
    // does not choose the column.
    m_model.setDraggedColumn(id);
    m_enteredColumn.clear();
    auto* drag = new QDrag(this);
    auto* data = new QMimeData;
    data->setText(id);
    drag->setMimeData(data);
    // Blocks until the drag has ended, so the lines after it are the clean-up.
    drag->exec(Qt::MoveAction);
    // However the drag ended (a drop anywhere, outside, or cancelled), the column is no longer
    // being dragged: a later text drag from elsewhere must not reorder the columns.
    m_model.setDraggedColumn(QString());
    m_enteredColumn.clear();
}

// Moves the dragged column as soon as the pointer enters another one. `m_enteredColumn` remembers
// the last target, so the many move events inside one column cause a single reorder. When `moved`
// returns nothing, the order stays as it is and there is no haptic feedback.
void ExplorerListHeader::enterColumn(const QString& target) {
    if (target == m_enteredColumn)
        return;
    m_enteredColumn = target;
    const QString dragged = m_model.draggedColumn();
    if (dragged.isEmpty())
        return;
    if (const auto order = ListColumns::moved(m_settings.columnOrder(), dragged, target)) {
        m_settings.setColumnOrder(*order);
        m_model.dependencies().haptics->performAlignmentFeedback();
    }
}

void ExplorerListHeader::dragEnterEvent(QDragEnterEvent* event) {
    // Text dragged from elsewhere is refused, since no column is marked as dragged then.
    if (!event->mimeData()->hasText() || m_model.draggedColumn().isEmpty()) {
        event->ignore();
        return;
    }
    // The drag is started with the move action alone, so that is the action to answer with.
    event->setDropAction(Qt::MoveAction);
    event->accept();
    enterColumn(columnAt(logicalIndexAt(event->position().toPoint())));
}

void ExplorerListHeader::dragMoveEvent(QDragMoveEvent* event) {
    if (m_model.draggedColumn().isEmpty()) {
        event->ignore();
        return;
    }
    event->setDropAction(Qt::MoveAction);
    event->accept();
    enterColumn(columnAt(logicalIndexAt(event->position().toPoint())));
}

void ExplorerListHeader::dragLeaveEvent(QDragLeaveEvent* event) {
    // Coming back over the same column counts as entering it again. The dragged column stays set,
    // because the drag is still going on and may return.
    m_enteredColumn.clear();
    event->accept();
}

void ExplorerListHeader::dropEvent(QDropEvent* event) {
    // Nothing is left to reorder here: the order was stored while the pointer moved over the
    // columns.
    m_model.setDraggedColumn(QString());
    m_enteredColumn.clear();
    event->setDropAction(Qt::MoveAction);
    event->accept();
}

} // namespace kelvane
