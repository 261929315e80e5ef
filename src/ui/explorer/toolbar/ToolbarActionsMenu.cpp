/*
 * Builds the actions menu from scratch on each call to fill. It takes the target list once, then
 * adds entries whose handlers run later, when the user picks one. Handlers that work on files hold
 * their own copy of that list, while the folder shown and the inspector state are read from the
 * model at the moment of the click. The model and handler are held by reference, so both must
 * outlive the menu's entries.
 */
#include "ui/explorer/toolbar/ToolbarActionsMenu.h"

#include "core/explorer/commands/MainMenuActionHandler.h"
#include "core/explorer/images/TargetImageFormat.h"
#include "core/explorer/model/FinderExplorerViewModel.h"
#include "core/explorer/toolbar/ExplorerItems.h"
#include "core/settings/L10n.h"
#include "ui/controls/MenuText.h"

#include <QMenu>

namespace kelvane::ToolbarActionsMenu {

QStringList targets(MainMenuActionHandler& handler) {
    return handler.selectionOrFocus();
}

void fill(QMenu* menu, FinderExplorerViewModel& model, MainMenuActionHandler& handler) {
    // Clearing deletes the entries the menu owns, and their connections go with them, so a refill
    // leaves no old handler holding an earlier target list.
    menu->clear();
    const QStringList captured = targets(handler);
    const bool any = !captured.isEmpty();
    QAction* newFolder = menu->addAction(L10n::t(QStringLiteral("New Folder")));
    newFolder->setObjectName(QStringLiteral("action.newFolder"));
    QObject::connect(newFolder, &QAction::triggered, menu, [&handler] { handler.newFolder(); });
    QAction* terminal = menu->addAction(L10n::t(QStringLiteral("Open in Terminal")));
    terminal->setObjectName(QStringLiteral("action.terminal"));
    QObject::connect(terminal, &QAction::triggered, menu,
                     [&handler, &model] { handler.openTerminalAt(model.currentFolderURL()); });
    menu->addSeparator();

    using ExplorerItems::BatchAction;
    for (const ExplorerItems::BatchActionEntry& entry : ExplorerItems::batchActions()) {
        // The inspector toggle gets its own entry further down, with a caption that depends on
        // whether the inspector is showing.
        if (entry.action == BatchAction::toggleInspector)
            continue;
        QAction* action = menu->addAction(menuText(entry.caption));
        // The name ends in the enum's number, so reordering BatchAction changes the object names
        // that lookups see.
        action->setObjectName(QStringLiteral("action.batch.%1").arg(int(entry.action)));
        // With no targets, setCreationDateFromFilename is the one batch entry left enabled.
        action->setEnabled(entry.action == BatchAction::setCreationDateFromFilename || any);
        // The loop's entry is a reference, so the handler copies the action kind instead of
        // holding on to it.
        QObject::connect(action, &QAction::triggered, menu,
                         [&model, captured, kind = entry.action] { ExplorerItems::run(kind, model, captured); });
    }
    QAction* restore = menu->addAction(QStringLiteral("Restore Google Photos EXIF"));
    restore->setObjectName(QStringLiteral("action.restore"));
    QObject::connect(restore, &QAction::triggered, menu,
                     [&model, captured] { model.fixGooglePhotosMetadata(captured, true); });
    menu->addSeparator();
    QAction* inspector = menu->addAction(ExplorerItems::caption(BatchAction::toggleInspector, model.showEXIFInspector()));
    inspector->setObjectName(QStringLiteral("action.inspector"));
    QObject::connect(inspector, &QAction::triggered, menu,
                     [&model] { model.setShowEXIFInspector(!model.showEXIFInspector()); });
    QAction* convert = menu->addAction(QStringLiteral("Convert Format..."));
    convert->setObjectName(QStringLiteral("action.convert"));
    QObject::connect(convert, &QAction::triggered, menu,
                     [&model, captured] { model.convertSelectedImages(captured, TargetImageFormat::png); });
}

} // namespace kelvane::ToolbarActionsMenu
