/*
 * Holds the fixed menu tables and turns a chosen batch action into a call on the explorer model.
 * Captions come from the table except where the inspector's state changes them. Running an action
 * either calls the model's operation at once, opens a date dialog by setting the model's active
 * modal, or flips the inspector.
 */
#include "core/explorer/toolbar/ExplorerItems.h"

#include "core/explorer/model/FinderExplorerViewModel.h"

namespace kelvane::ExplorerItems {

// Title and mode hold the same text today but serve different ends: the mode is what the model
// receives, so rewording a title must leave the mode alone.
const QList<ViewModeEntry>& viewModes() {
    static const QList<ViewModeEntry> entries{
        {QStringLiteral("Icons"), QStringLiteral("Icons")},
        {QStringLiteral("List"), QStringLiteral("List")},
        {QStringLiteral("Columns"), QStringLiteral("Columns")},
        {QStringLiteral("Gallery"), QStringLiteral("Gallery")},
    };
    return entries;
}

const QList<BatchActionEntry>& batchActions() {
    static const QList<BatchActionEntry> entries{
        {BatchAction::setCreationDateFromFilename, QStringLiteral("Set Creation Date from Filename")},
        {BatchAction::previewDateFromFilename, QStringLiteral("Preview & Set Date from Filename...")},
        {BatchAction::shiftDates, QStringLiteral("Shift Dates (\u00b1Hours/Days)...")},
        {BatchAction::sequentialTimestamps, QStringLiteral("Sequential Timestamping...")},
        {BatchAction::stripGPS, QStringLiteral("Strip GPS & Privacy EXIF")},
        {BatchAction::toggleInspector, QStringLiteral("Show EXIF Inspector (Ctrl+I)")},
    };
    return entries;
}

QString caption(BatchAction action, bool inspectorShown) {
    // The table can hold only one caption per action, so the shown state is answered before the
    // lookup: toggleInspector gives "Hide EXIF Inspector" when shown and the table's "Show EXIF
    // Inspector (Ctrl+I)" when hidden.
    if (action == BatchAction::toggleInspector && inspectorShown)
        return QStringLiteral("Hide EXIF Inspector");
    for (const BatchActionEntry& entry : batchActions()) {
        if (entry.action == action)
            return entry.caption;
    }
    // Reached only by an action that has no row in the table.
    return {};
}

void run(BatchAction action, FinderExplorerViewModel& model, const QStringList& targets) {
    switch (action) {
    case BatchAction::setCreationDateFromFilename:
        model.syncCreationDateFromFilename(targets);
        return;
    case BatchAction::previewDateFromFilename:
        // The three modal cases change no dates here; they hand the targets to the model inside
        // the modal's value.
        model.setActiveBatchDateModal(BatchDateModalKind{BatchDateModalKind::Case::filenamePreview, targets});
        return;
    case BatchAction::shiftDates:
        model.setActiveBatchDateModal(BatchDateModalKind{BatchDateModalKind::Case::shift, targets});
        return;
    case BatchAction::sequentialTimestamps:
        model.setActiveBatchDateModal(BatchDateModalKind{BatchDateModalKind::Case::sequential, targets});
        return;
    case BatchAction::stripGPS:
        model.stripGPSAndPrivacyEXIF(targets);
        return;
    case BatchAction::toggleInspector:
        // The inspector is one setting of the model, so the targets play no part.
        model.setShowEXIFInspector(!model.showEXIFInspector());
        return;
    }
}

} // namespace kelvane::ExplorerItems
