#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace kelvane {

class FinderExplorerViewModel;

// The per-item values of the explorer's View and action menus: the one table the toolbar, the
// actions menu and the row menu read (the header's sorting columns are ListColumns::all()).
namespace ExplorerItems {

// The View menu: the title shown (translated) and the mode written to the model.
struct ViewModeEntry {
    QString title;
    QString mode;
};
const QList<ViewModeEntry>& viewModes();

// The action-menu items whose action lives here.
enum class BatchAction {
    setCreationDateFromFilename,
    previewDateFromFilename,
    shiftDates,
    sequentialTimestamps,
    stripGPS,
    toggleInspector,
};
struct BatchActionEntry {
    BatchAction action;
    QString caption; // the inspector entry's caption while the inspector is hidden
};
const QList<BatchActionEntry>& batchActions();
// The caption of an entry given whether the inspector is shown.
QString caption(BatchAction action, bool inspectorShown);
// Carries out the entry on the targets.
void run(BatchAction action, FinderExplorerViewModel& model, const QStringList& targets);

} // namespace ExplorerItems

} // namespace kelvane
