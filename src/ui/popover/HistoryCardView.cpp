/*
 * Shows the recent actions as a column of rows, or a placeholder when there are none. A model
 * reset or a language change leads to rebuild(), which throws the rows away and makes new ones
 * from the model's roles, so no row is updated in place. Undo goes straight from a row to the view
 * model.
 */
#include "ui/popover/HistoryCardView.h"

#include "core/settings/AppSettings.h"
#include "ui/controls/LiveTexts.h"
#include "ui/controls/SymbolIcon.h"
#include "ui/controls/Typography.h"
#include "ui/popover/ActivityRow.h"
#include "ui/popover/RecentActionsModel.h"
#include "ui/shell/AppViewModel.h"

#include <QLabel>
#include <QVBoxLayout>

namespace kelvane {

HistoryCardView::HistoryCardView(AppViewModel& viewModel, AppSettings& settings, QWidget* parent)
    : QWidget(parent), m_viewModel(viewModel), m_settings(settings), m_model(new RecentActionsModel(viewModel, this)),
      m_stack(new QVBoxLayout(this)), m_empty(new QWidget(this)) {
    setObjectName(QStringLiteral("historyCard"));
    m_stack->setContentsMargins(0, 0, 0, 0);
    m_stack->setSpacing(8);

    m_empty->setObjectName(QStringLiteral("historyEmpty"));
    m_empty->setMinimumHeight(312);
    auto* empty = new QVBoxLayout(m_empty);
    empty->setSpacing(6);
    // This stretch and the one after the caption share the spare height equally, which keeps the
    // icon and caption in the middle.
    empty->addStretch(1);
    auto* icon = new QLabel(m_empty);
    icon->setPixmap(symbolPixmap(QStringLiteral("tray"), 22, palette().color(QPalette::PlaceholderText),
                                 devicePixelRatioF()));
    icon->setAlignment(Qt::AlignCenter);
    empty->addWidget(icon);
    auto* caption = new QLabel(m_empty);
    caption->setFont(uiFont(font(), 11));
    caption->setForegroundRole(QPalette::PlaceholderText);
    caption->setAlignment(Qt::AlignCenter);
    (new LiveTexts(settings, this))->add(caption, QStringLiteral("No files sorted yet"));
    empty->addWidget(caption);
    empty->addStretch(1);
    m_stack->addWidget(m_empty);

    connect(m_model, &QAbstractItemModel::modelReset, this, &HistoryCardView::rebuild);
    // A row gets its language as a constructor argument, so a new language needs new rows.
    connect(&settings, &AppSettings::appLanguageChanged, this, &HistoryCardView::rebuild);
    rebuild();
}

void HistoryCardView::rebuild() {
    // Deleting a widget also takes it out of m_stack, so only the list has to be emptied. The
    // placeholder is not in m_rows and stays as the layout's first item.
    qDeleteAll(m_rows);
    m_rows.clear();
    const int count = m_model->rowCount();
    m_empty->setVisible(count == 0);
    for (int row = 0; row < count; ++row) {
        const QModelIndex index = m_model->index(row);
        auto* widget = new ActivityRow(index.data(Qt::DisplayRole).toString(),
                                       index.data(RecentActionsModel::SummaryRole).toString(),
                                       index.data(RecentActionsModel::SymbolRole).toString(),
                                       index.data(RecentActionsModel::CanUndoRole).toBool(),
                                       index.data(RecentActionsModel::IsUndoneRole).toBool(),
                                       m_settings.appLanguage(), this);
        widget->setObjectName(QStringLiteral("activityRow:%1").arg(row));
        // The handler keeps its own copy of the action instead of the row number, because after a
        // model reset the same number may stand for another action. The connection ends with the
        // row that sends the signal.
        const TriageAction action = m_model->action(row);
        connect(widget, &ActivityRow::undoRequested, &m_viewModel, [this, action] { m_viewModel.undo(action); });
        m_stack->addWidget(widget);
        m_rows.append(widget);
    }
}

} // namespace kelvane
