/*
 * Builds the whole menu in one pass and leaves nothing behind but the menu itself. visibility
 * derives the conditional entries from the node, build lays out the top level, and addQuickActions
 * fills the submenu; both add their entries through entry, which names the action and ties it to
 * its callback. The callbacks hold copies of the path and of the targets but plain pointers to the
 * handler and its model, so those two must outlive the menu.
 */
#include "ui/explorer/rowmenu/RowContextMenu.h"

#include "core/explorer/commands/MainMenuActionHandler.h"
#include "core/explorer/images/TargetImageFormat.h"
#include "core/explorer/model/FinderExplorerViewModel.h"
#include "core/explorer/toolbar/ExplorerItems.h"
#include "core/settings/L10n.h"
#include "ui/controls/MenuText.h"
#include "ui/controls/SymbolIcon.h"

#include <QMenu>

#include <functional>

namespace kelvane::RowContextMenu {

namespace {

// The match is exact, case included, against the lower-case names the callers list.
bool isOneOf(const QString& ext, std::initializer_list<const char*> kinds) {
    for (const char* kind : kinds) {
        if (ext == QLatin1String(kind))
            return true;
    }
    return false;
}

QIcon symbolIcon(const char* symbol, const QWidget* parent) {
    return kelvane::symbolIcon(QString::fromLatin1(symbol), parent);
}

// Adds an entry whose object name is "row.<id>"; the objects the action needs are captured by value.
QAction* entry(QMenu* menu, const QString& caption, const char* id, std::function<void()> run) {
    QAction* action = menu->addAction(menuText(caption));
    action->setObjectName(QStringLiteral("row.") + QLatin1String(id));
    // The menu is the context of the connection, so the callback goes when the menu does.
    if (run)
        QObject::connect(action, &QAction::triggered, menu, std::move(run));
    else
        action->setEnabled(false); // no action of its own
    return action;
}

void addQuickActions(QMenu* menu, const TreeFileNodePtr& node, MainMenuActionHandler& handler,
                     const Visibility& shown) {
    FinderExplorerViewModel& model = handler.model();
    const QString url = node->url();
    // Taken once here, so the entries below share one list even if the selection changes while the
    // menu is open; url stands for the clicked item alone.
    const QStringList targets = handler.rowTargets(url);
    MainMenuActionHandler* h = &handler;
    FinderExplorerViewModel* m = &model;

    using ExplorerItems::BatchAction;
    for (const ExplorerItems::BatchActionEntry& batch : ExplorerItems::batchActions()) {
        // The inspector gets its own entry after the loop, which acts on this item rather than on
        // the targets.
        if (batch.action == BatchAction::toggleInspector)
            continue;
        QAction* action = entry(menu, batch.caption, "batch",
                                [m, targets, kind = batch.action] { ExplorerItems::run(kind, *m, targets); });
        // Replaces the shared name "row.batch" with one per action: a value of 3 gives
        // "row.batch.3".
        action->setObjectName(QStringLiteral("row.batch.%1").arg(int(batch.action)));
    }
    entry(menu, QStringLiteral("Inspect EXIF & GPS (Ctrl+I)"), "inspect",
          [h, url] { h->inspectItem(url, false); });
    menu->addSeparator();
    // The two entries differ in the last argument: true for the one that cleans up the JSON, false
    // for the one that keeps it.
    if (shown.restore) {
        entry(menu, QStringLiteral("Restore Google Photos EXIF & Date (Clean JSON)"), "restoreClean",
              [m, targets] { m->fixGooglePhotosMetadata(targets, true); });
        entry(menu, QStringLiteral("Restore Google Photos EXIF & Date (Keep JSON)"), "restoreKeep",
              [m, targets] { m->fixGooglePhotosMetadata(targets, false); });
    }
    if (shown.resize) {
        QMenu* resize = menu->addMenu(QStringLiteral("Resize / Convert Images"));
        resize->setObjectName(QStringLiteral("row.resizeMenu"));
        // Each entry here fills in one argument after the targets, the factor, the size limit or
        // the format, and leaves the others empty.
        entry(resize, QStringLiteral("Scale 50%"), "scale50", [h, targets] { h->resizeImages(targets, 0.5, {}); });
        entry(resize, QStringLiteral("Fit 1080p Max"), "fit1080", [h, targets] { h->resizeImages(targets, {}, 1920); });
        resize->addSeparator();
        entry(resize, QStringLiteral("Convert to JPG (85%)"), "toJpg",
              [h, targets] { h->resizeImages(targets, {}, {}, QStringLiteral("jpg")); });
        entry(resize, QStringLiteral("Convert to PNG"), "toPng",
              [h, targets] { h->resizeImages(targets, {}, {}, QStringLiteral("png")); });
    }
    if (shown.editPDFPages) {
        entry(menu, L10n::t(QStringLiteral("Edit PDF Pages\u2026")), "quickEditPDF", [h, url] { h->editPDFPages(url); });
        entry(menu, QStringLiteral("Split into Single Pages"), "split", [m, url] { m->splitPDF(url); });
    }
    // These three do not depend on the visibility flags, so a folder gets them as well.
    const std::pair<const char*, TargetImageFormat> conversions[] = {
        {"Convert to PNG", TargetImageFormat::png},
        {"Convert to JPEG", TargetImageFormat::jpeg},
        {"Convert to PDF", TargetImageFormat::pdf},
    };
    for (const auto& conversion : conversions) {
        // Captured by value below, since the array is gone by the time an entry is chosen.
        const TargetImageFormat format = conversion.second;
        entry(menu, QString::fromLatin1(conversion.first), "convert",
              [m, targets, format] { m->convertSelectedImages(targets, format); })
            ->setObjectName(QStringLiteral("row.convert.") + fileExtension(format));
    }
}

} // namespace

// Looks at the extension and, for restore, also at the node itself. A "gif" file gets restore but
// not resize, a "tiff" file gets resize but restore only with a matched JSON, and a folder gets
// restore whatever its name.
Visibility visibility(const TreeFileNode& node) {
    const QString ext = node.ext();
    Visibility shown;
    shown.editPDFPages = ext == QLatin1String("pdf");
    shown.restore = node.isDirectory() || node.hasMatchedJSON() ||
                    isOneOf(ext, {"jpg", "jpeg", "png", "heic", "webp", "gif", "mp4", "mov", "m4v"});
    shown.resize = isOneOf(ext, {"jpg", "jpeg", "png", "heic", "webp", "tiff"});
    return shown;
}

// The menu lives until its parent or the caller deletes it, since closing only hides it. The node
// must not be null.
QMenu* build(const TreeFileNodePtr& node, MainMenuActionHandler& handler, QWidget* parent) {
    auto* menu = new QMenu(parent);
    menu->setObjectName(QStringLiteral("rowContextMenu"));
    menu->setAccessibleName(node->name());
    const Visibility shown = visibility(*node);
    const QString url = node->url();
    MainMenuActionHandler* h = &handler;
    FinderExplorerViewModel* m = &handler.model();

    entry(menu, L10n::t(QStringLiteral("Open")), "open", [h, url] { h->openItem(url); });
    if (shown.editPDFPages)
        entry(menu, L10n::t(QStringLiteral("Edit PDF Pages\u2026")), "editPDF", [h, url] { h->editPDFPages(url); })
            ->setIcon(symbolIcon("doc.richtext", parent));
    QMenu* openWith = menu->addMenu(QStringLiteral("Open With"));
    openWith->setObjectName(QStringLiteral("row.openWithMenu"));
    entry(openWith, QStringLiteral("Default Application"), "openDefault",
          [h, url] { h->openInDefaultApplication(url); });
    entry(openWith, QStringLiteral("File Manager"), "reveal", [h, url] { h->revealItems({url}); });
    entry(openWith, QStringLiteral("Terminal"), "terminal", [h, url] { h->openTerminalAt(url); });
    menu->addSeparator();
    entry(menu, L10n::t(QStringLiteral("Move to Trash")), "trash", [h, url] { h->trashItem(url); })
        ->setIcon(symbolIcon("trash", parent));
    menu->addSeparator();
    entry(menu, L10n::t(QStringLiteral("Get Info")), "getInfo", [h, url] { h->inspectItem(url, true); });
    // A rename still open elsewhere is committed first, then the draft is reset to the file name
    // before rename mode starts, so a field made by makeRenameField selects the base name instead
    // of resuming an old edit. The changed signal goes last, when the node is ready to be shown.
    // The node itself is captured here, which keeps it alive as long as the menu.
    entry(menu, L10n::t(QStringLiteral("Rename")), "rename", [m, node] {
        m->commitActiveRename();
        node->setRenameDraft(node->fileName());
        node->setIsRenaming(true);
        emit m->changed();
    });
    entry(menu, QStringLiteral("Power Rename..."), "powerRename", [h, url] { h->openPowerRename(h->rowTargets(url)); })
        ->setIcon(symbolIcon("pencil.and.outline", parent));
    entry(menu, QStringLiteral("Compress \"%1\"").arg(node->name()), "compress", [h, url] { h->compressItem(url); });
    entry(menu, L10n::t(QStringLiteral("Duplicate")), "duplicate",
          [h, url, name = node->name()] { h->duplicateItem(url, name); });
    // With no callback the entry is shown disabled, as are the tag colours below.
    entry(menu, QStringLiteral("Make Alias"), "makeAlias", nullptr);
    entry(menu, QStringLiteral("Quick Look"), "quickLook", [h, url] { h->quickLook(url); });
    entry(menu, L10n::t(QStringLiteral("Copy")), "copy", [h, url] { h->copyItem(url); });
    menu->addSeparator();
    // Sharing is sending by mail, which takes regular files only.
    QAction* share = entry(menu, L10n::t(QStringLiteral("Share...")), "share", [h, url] { h->share({url}); });
    share->setIcon(symbolIcon("square.and.arrow.up", parent));
    share->setEnabled(MainMenuActionHandler::canShare({url}));
    menu->addSeparator();
    QMenu* tags = menu->addMenu(symbolIcon("tag", parent), L10n::t(QStringLiteral("Tags...")));
    tags->setObjectName(QStringLiteral("row.tagsMenu"));
    for (const char* colour : {"Red", "Orange", "Yellow", "Green", "Blue", "Purple"})
        entry(tags, QString::fromLatin1(colour), "tag", nullptr);
    menu->addSeparator();
    QMenu* quick = menu->addMenu(symbolIcon("gearshape", parent), L10n::t(QStringLiteral("Quick Actions")));
    quick->setObjectName(QStringLiteral("row.quickActionsMenu"));
    addQuickActions(quick, node, handler, shown);
    menu->addSeparator();
    entry(menu, QStringLiteral("Extract Text with TRex"), "extractText",
          [h, url] { h->openInDefaultApplication(url); });
    return menu;
}

} // namespace kelvane::RowContextMenu
