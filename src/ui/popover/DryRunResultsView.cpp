/*
 * Shows the result of a dry run: a count with Apply and Dismiss above a list of the first matches.
 * The view model owns the matches; the list model keeps a shortened copy and resets it when they
 * change, and the delegate paints each match on one line. The view's sync() then updates the count
 * and fits the list's height to its rows, so the list itself never scrolls. It relies on the model
 * having been refreshed first.
 */
#include "ui/popover/DryRunResultsView.h"

#include "core/settings/AppSettings.h"
#include "core/settings/L10n.h"
#include "ui/controls/LiveTexts.h"
#include "ui/controls/Typography.h"
#include "ui/shell/AppViewModel.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QListView>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

namespace kelvane {

namespace {

// Name on the left, "→ destination" on the right in the secondary colour, one line each.
class MatchDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        // The view uses one painter for all rows, so font and pen must not leak into the next one.
        painter->save();
        painter->setFont(option.font);
        const QString name = index.data(Qt::DisplayRole).toString();
        const QString destination = QStringLiteral("→ ") + index.data(DryRunMatchesModel::DestinationRole).toString();
        const QFontMetrics metrics(option.font);
        const QRect area = option.rect;
        // The destination gets at most half the row. In a 200-wide row, one that needs 130 is cut
        // to 100, which leaves the name 200 - 100 - 4 = 96.
        const int destinationWidth = std::min(metrics.horizontalAdvance(destination), area.width() / 2);
        painter->setPen(option.palette.color(QPalette::PlaceholderText));
        painter->drawText(QRect(area.right() - destinationWidth, area.top(), destinationWidth, area.height()),
                          Qt::AlignVCenter | Qt::AlignRight,
                          metrics.elidedText(destination, Qt::ElideRight, destinationWidth));
        const int nameWidth = std::max(0, area.width() - destinationWidth - 4);
        painter->setPen(option.palette.color(QPalette::WindowText));
        // Cut in the middle, so the extension stays visible.
        painter->drawText(QRect(area.left(), area.top(), nameWidth, area.height()), Qt::AlignVCenter | Qt::AlignLeft,
                          metrics.elidedText(name, Qt::ElideMiddle, nameWidth));
        painter->restore();
    }

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const override {
        // The height must match the row height that sync() calculates with, or rows get clipped or
        // leave a gap.
        return {100, QFontMetrics(option.font).height() + 4};
    }
};

} // namespace

DryRunMatchesModel::DryRunMatchesModel(AppViewModel& viewModel, QObject* parent)
    : QAbstractListModel(parent), m_viewModel(viewModel), m_matches(viewModel.dryRunMatches().mid(0, kShown)) {
    connect(&viewModel, &AppViewModel::dryRunMatchesChanged, this, [this] {
        // A full reset, as a new dry run may share no rows with the previous one. The copy has to
        // be replaced between the two calls so that views never see a changed row count
        // unannounced.
        beginResetModel();
        m_matches = m_viewModel.dryRunMatches().mid(0, kShown);
        endResetModel();
    });
}

int DryRunMatchesModel::rowCount(const QModelIndex& parent) const {
    // The list is flat: rows exist only under the invalid root index, and an item has no children.
    return parent.isValid() ? 0 : int(m_matches.size());
}

QVariant DryRunMatchesModel::data(const QModelIndex& index, int role) const {
    // Also rejects rows out of range, which makes the at() below valid.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const TriageEngine::DryRunMatch& match = m_matches.at(index.row());
    const QString name = QFileInfo(match.source.path()).fileName();
    switch (role) {
    case Qt::DisplayRole:
        return name;
    case Qt::AccessibleTextRole:
        return name + QStringLiteral(" → ") + match.destinationLabel;
    case DestinationRole:
        return match.destinationLabel;
    default:
        return {};
    }
}

DryRunResultsView::DryRunResultsView(AppViewModel& viewModel, AppSettings& settings, QWidget* parent)
    : QWidget(parent), m_viewModel(viewModel), m_count(new QLabel(this)), m_apply(new QPushButton(this)),
      m_dismiss(new QPushButton(this)), m_list(new QListView(this)), m_model(new DryRunMatchesModel(viewModel, this)) {
    setObjectName(QStringLiteral("dryRunResults"));
    auto* stack = new QVBoxLayout(this);
    stack->setContentsMargins(8, 8, 8, 8);
    stack->setSpacing(6);
    auto* header = new QHBoxLayout;
    m_count->setTextFormat(Qt::PlainText);
    m_count->setFont(uiFont(font(), 10.5, QFont::DemiBold));
    m_count->setForegroundRole(QPalette::PlaceholderText);
    header->addWidget(m_count, 1);
    // Has to exist before the first sync(), which takes the text for an empty result from it.
    auto* texts = m_texts = new LiveTexts(settings, this);
    for (QPushButton* button : {m_apply, m_dismiss}) {
        button->setFont(uiFont(font(), 10, QFont::DemiBold));
        header->addWidget(button);
    }
    m_apply->setObjectName(QStringLiteral("dryRun:apply"));
    m_apply->setDefault(true);
    m_dismiss->setObjectName(QStringLiteral("dryRun:dismiss"));
    texts->add(m_apply, QStringLiteral("Apply"));
    texts->add(m_dismiss, QStringLiteral("Dismiss"));
    texts->add([this] { sync(); });
    stack->addLayout(header);

    m_list->setObjectName(QStringLiteral("dryRun:list"));
    m_list->setModel(m_model);
    // A view does not take ownership of its delegate, so the list is made its parent.
    m_list->setItemDelegate(new MatchDelegate(m_list));
    m_list->setFont(uiFont(font(), 10));
    m_list->setFrameShape(QFrame::NoFrame);
    m_list->setSelectionMode(QAbstractItemView::NoSelection);
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_list->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_list->viewport()->setAutoFillBackground(false);
    m_list->setAccessibleName(QStringLiteral("Dry run matches"));
    stack->addWidget(m_list);

    // Apply starts a manual scan in the view model; this view moves no files itself.
    connect(m_apply, &QPushButton::clicked, &viewModel, &AppViewModel::triggerManualScan);
    connect(m_dismiss, &QPushButton::clicked, this, [this] {
        m_viewModel.setShowDryRunResults(false);
        // Queued, so the panel is refitted only after this click has been handled. The call is
        // bound to the view model and captures nothing of this view, so it still works if the view
        // is gone by then. refitPanel is an optional callback, hence the check.
        QMetaObject::invokeMethod(
            &m_viewModel,
            [vm = &m_viewModel] {
                if (vm->refitPanel)
                    vm->refitPanel();
            },
            Qt::QueuedConnection);
    });
    // Qt calls slots in the order they were connected. The model connected in its constructor,
    // before this line, so its rows are already new when sync() counts them.
    connect(&viewModel, &AppViewModel::dryRunMatchesChanged, this, &DryRunResultsView::sync);
    sync();
}

void DryRunResultsView::sync() {
    // Counts all matches, which can be more than the rows listed, since the model stops at kShown.
    const qsizetype n = m_viewModel.dryRunMatches().size();
    m_count->setText(n > 0 ? QString::number(n) + QStringLiteral(" file(s) ready to move")
                           : m_texts->text(QStringLiteral("No files would be moved")));
    m_apply->setVisible(n > 0);
    const int rows = m_model->rowCount();
    m_list->setVisible(rows > 0);
    // Must use the same row height as the delegate's sizeHint(): five rows with a font height of
    // 13 give 5 * 17 + 2 = 87.
    m_list->setFixedHeight(rows * (QFontMetrics(m_list->font()).height() + 4) + 2);
}

void DryRunResultsView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()), 10, 10);
    QColor fill = palette().color(QPalette::WindowText);
    fill.setAlphaF(0.06f);
    painter.fillPath(shape, fill);
}

} // namespace kelvane
