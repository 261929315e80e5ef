/*
 * Turns one flat table of entries into a window's menu bar. explorerEntries() binds titles and
 * keys to the handler, its model, its services or the window; pdfEditorEntries() filters that same
 * table, so a changed entry reaches both bars. build() walks the list once, creating menus and
 * submenus as they first appear and one action per titled entry. When an action with an editing
 * key fires, a focused text field is served first, and only without one does the entry's own
 * function run. Titles double as identifiers: the filter and the auto-repeat rule find entries by
 * their text.
 */
#include "ui/shell/MainMenuBuilder.h"

#include "core/app/ExplicitQuit.h"
#include "core/explorer/commands/MainMenuActionHandler.h"
#include "core/explorer/model/FinderExplorerViewModel.h"
#include "core/explorer/tree/FileListSortColumn.h"
#include "core/update/UpdateBuildSettings.h"
#include "platform/StandardFolders.h"
#include "ui/controls/MenuText.h"
#include "ui/controls/TextFields.h"

#include <QApplication>
#include <QHash>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QWidget>

namespace kelvane {

namespace MainMenuBuilder {

namespace {
Entry separator(const QString& menu, const QString& submenu = {}) {
    return {menu, QString(), {}, nullptr, false, submenu};
}

void showAboutBox(QWidget* window) {
    QMessageBox::about(window, QStringLiteral("About Kelvane"),
                       QStringLiteral("Kelvane %1\n\nFiles what lands in your folders and keeps a rack of recent "
                                      "screenshots and clips.")
                           .arg(UpdateBuildSettings::current().version));
}
} // namespace

QList<Entry> explorerEntries(MainMenuActionHandler& h, QWidget* window) {
    // The entries' functions keep the handler, its model and the folders by reference and the
    // window as a plain pointer, so all of them must outlive the actions built from this list.
    FinderExplorerViewModel& m = h.model();
    const StandardFolders& folders = h.services().folders;
    const QString app = QStringLiteral("Kelvane"), file = QStringLiteral("File"), edit = QStringLiteral("Edit"),
                  view = QStringLiteral("View"), go = QStringLiteral("Go"), tools = QStringLiteral("Tools"),
                  win = QStringLiteral("Window"), help = QStringLiteral("Help");
    // Copies the service as it is now. One that is unset leaves its entry without an action, so
    // build() shows it disabled, and setting it afterwards does not reach this list.
    auto open = [](const std::function<void()>& fn) { return fn; };
    // Wrapped so that the entry has a check even when the service is unset, and then it answers
    // false. An empty function passed on instead would count as no check at all.
    const std::function<bool()> canHideOthers = [can = h.services().canHideOthers] { return can && can(); };
    const auto seq = [](const char* keys) { return QKeySequence(QString::fromLatin1(keys)); };
    // Rows are filled by position: menu, title, shortcut, action, shortcutShownOnly, submenu,
    // enabled. That is why a row with a submenu spells out false before it. Row order is the order
    // on screen, and rows sharing a submenu gather where the first of them stands.
    return {
        {app, QStringLiteral("About Kelvane"), {}, [window] { showAboutBox(window); }},
        separator(app),
        {app, QStringLiteral("Settings..."), seq("Ctrl+,"), open(h.services().openPreferences)},
        separator(app),
        {app, QStringLiteral("Services"), {}, nullptr},
        separator(app),
        {app, QStringLiteral("Hide Kelvane"), seq("Ctrl+H"), open(h.services().hideApplication)},
        {app, QStringLiteral("Hide Others"), seq("Ctrl+Alt+H"), open(h.services().hideOthers), false, {},
         canHideOthers},
        {app, QStringLiteral("Show All"), {}, open(h.services().showAll), false, {}, canHideOthers},
        separator(app),
        {app, QStringLiteral("Quit Kelvane"), seq("Ctrl+Q"), [] { requestExplicitQuit(); }},

        {file, QStringLiteral("New Finder Window"), seq("Ctrl+N"), open(h.services().openExplorer)},
        {file, QStringLiteral("New Folder"), seq("Ctrl+Shift+N"), [&h] { h.newFolder(); }},
        {file, QStringLiteral("New Folder with Selection"), seq("Ctrl+Alt+N"), [&h] { h.newFolderWithSelection(); }},
        {file, QStringLiteral("New Smart Folder"), {}, nullptr},
        {file, QStringLiteral("New Tab"), seq("Ctrl+T"), open(h.services().openExplorer)},
        {file, QStringLiteral("Open"), seq("Ctrl+O"), [&m] { m.openSelectedWithDefaultApp(); }},
        {file, QStringLiteral("Default Application"), {}, [&m] { m.openSelectedWithDefaultApp(); }, false,
         QStringLiteral("Open With")},
        {file, QStringLiteral("File Manager"), {}, [&h] { h.revealInFileManager(); }, false, QStringLiteral("Open With")},
        {file, QStringLiteral("Terminal"), {}, [&h] { h.openTerminal(); }, false, QStringLiteral("Open With")},
        {file, QStringLiteral("Close Window"), seq("Ctrl+W"), [window] { window->close(); }},
        separator(file),
        {file, QStringLiteral("Get Info / EXIF Inspector"), seq("Ctrl+I"),
         [&m] { m.setShowEXIFInspector(!m.showEXIFInspector()); }},
        {file, QStringLiteral("Rename"), QKeySequence(Qt::Key_Return), [&h] { h.renameSelected(); }, true},
        {file, QStringLiteral("Compress"), {}, [&h] { h.compressSelected(); }},
        {file, QStringLiteral("Duplicate"), seq("Ctrl+D"), [&m] { m.duplicateSelectedItems(); }},
        {file, QStringLiteral("Make Alias"), seq("Ctrl+Alt+A"), nullptr},
        {file, QStringLiteral("Quick Look"), seq("Ctrl+Y"), [&m] { m.triggerSpacePreview(); }},
        separator(file),
        {file, QStringLiteral("Share..."), {}, [&h] { h.share(h.shareTargets()); }},
        separator(file),
        {file, QStringLiteral("Add to Sidebar"), seq("Ctrl+Alt+T"), [&h] { h.addToSidebar(); }},
        {file, QStringLiteral("Move to Trash"), seq("Ctrl+Backspace"), [&m] { m.trashSelectedItems(); }},
        separator(file),
        {file, QStringLiteral("Print"), seq("Ctrl+P"), [&h] { h.printFocused(); }},

        {edit, QStringLiteral("Undo"), seq("Ctrl+Z"), [&m] { m.undo(); }},
        {edit, QStringLiteral("Redo"), seq("Ctrl+Shift+Z"), [&m] { m.redo(); }},
        separator(edit),
        {edit, QStringLiteral("Cut"), seq("Ctrl+X"), [&m] { m.copySelectedItems(); }},
        {edit, QStringLiteral("Copy"), seq("Ctrl+C"), [&m] { m.copySelectedItems(); }},
        {edit, QStringLiteral("Copy as Pathname"), seq("Ctrl+Alt+C"), [&h] { h.copySelectedPath(); }},
        {edit, QStringLiteral("Paste Item"), seq("Ctrl+V"), [&m] { m.pasteItems(); }},
        {edit, QStringLiteral("Select All"), seq("Ctrl+A"), [&h] { h.selectAll(); }},
        separator(edit),
        {edit, QStringLiteral("Show Clipboard"), {}, nullptr},
        {edit, QStringLiteral("Search"), seq("Ctrl+F"), [&m] { m.setIsSearchActive(true); }},

        {view, QStringLiteral("as Icons"), seq("Ctrl+1"), [&m] { m.setViewMode(QStringLiteral("Icons")); }},
        {view, QStringLiteral("as List"), seq("Ctrl+2"), [&m] { m.setViewMode(QStringLiteral("List")); }},
        {view, QStringLiteral("as Columns"), seq("Ctrl+3"), [&m] { m.setViewMode(QStringLiteral("Columns")); }},
        {view, QStringLiteral("as Gallery"), seq("Ctrl+4"), [&m] { m.setViewMode(QStringLiteral("Gallery")); }},
        separator(view),
        {view, QStringLiteral("Name"), {}, [&m] { m.toggleSort(FileListSortColumn::name); }, false, QStringLiteral("Sort By")},
        {view, QStringLiteral("Kind"), {}, [&m] { m.toggleSort(FileListSortColumn::kind); }, false, QStringLiteral("Sort By")},
        {view, QStringLiteral("Date Modified"), {}, [&m] { m.toggleSort(FileListSortColumn::dateModified); }, false,
         QStringLiteral("Sort By")},
        {view, QStringLiteral("Size"), {}, [&m] { m.toggleSort(FileListSortColumn::size); }, false, QStringLiteral("Sort By")},
        separator(view),
        {view, QStringLiteral("Show Date Created Column"), {},
         [&m] { m.setShowDateCreatedColumn(!m.showDateCreatedColumn()); }},
        {view, QStringLiteral("Enter Full Screen"), QKeySequence(Qt::Key_F11), [window] {
             // The exclusive or flips the full-screen bit alone, so a maximized window keeps its
             // maximized bit and is maximized again after full screen.
             window->setWindowState(window->windowState() ^ Qt::WindowFullScreen);
         }},

        {go, QStringLiteral("Back"), seq("Ctrl+["), [&m] { m.goBack(); }},
        {go, QStringLiteral("Forward"), seq("Ctrl+]"), [&m] { m.goForward(); }},
        {go, QStringLiteral("Enclosing Folder"), seq("Ctrl+Up"), [&h] { h.goEnclosing(); }},
        separator(go),
        {go, QStringLiteral("Documents"), seq("Ctrl+Shift+O"), [&h, &folders] { h.goTo(folders.documents()); }},
        {go, QStringLiteral("Desktop"), seq("Ctrl+Shift+D"), [&h, &folders] { h.goTo(folders.desktop()); }},
        {go, QStringLiteral("Downloads"), seq("Ctrl+Alt+Shift+L"), [&h, &folders] { h.goTo(folders.downloads()); }},
        {go, QStringLiteral("Home"), seq("Ctrl+Shift+H"), [&h, &folders] { h.goTo(folders.home()); }},
        {go, QStringLiteral("Applications"), seq("Ctrl+Shift+A"), [&h] { h.goTo(h.applicationsFolder()); }},
        {go, QStringLiteral("Movies"), {}, [&h, &folders] { h.goTo(folders.movies()); }},

        {tools, QStringLiteral("Power Rename..."), seq("Ctrl+Shift+R"), [&h] { h.openPowerRename(); }},
        {tools, QStringLiteral("Restore Google Photos EXIF & Dates"), seq("Ctrl+Shift+G"),
         [&h] { h.restoreGooglePhotos(); }},
        {tools, QStringLiteral("Merge Selected PDFs"), seq("Ctrl+Shift+M"), [&h] { h.mergePDFs(); }},
        {tools, QStringLiteral("Split Selected PDF into Pages"), {}, [&h] { h.splitPDF(); }},
        {tools, QStringLiteral("PDF Page Editor\u2026"), seq("Ctrl+Shift+E"), [&h] { h.openPDFEditor(); }},

        {win, QStringLiteral("Minimize"), seq("Ctrl+M"), [window] { window->showMinimized(); }},
        {win, QStringLiteral("Zoom"), {}, [window] {
             window->isMaximized() ? window->showNormal() : window->showMaximized();
         }},
        separator(win),
        {win, QStringLiteral("Bring All to Front"), {}, open(h.services().bringAllToFront)},
        {win, QStringLiteral("Cycle Through Windows"), seq("Ctrl+`"), open(h.services().bringAllToFront)},

        {help, QStringLiteral("Kelvane Help & Shortcuts"), seq("Ctrl+?"), open(h.services().openPreferences)},
    };
}

QList<Entry> pdfEditorEntries(MainMenuActionHandler& handler, QWidget* window) {
    // The editor's own Undo and Redo buttons hold these keys; two enabled shortcuts on the same
    // keys would both stay silent, and with the editor's disabled the explorer's would undo a
    // file step from a window that shows no files.
    QList<Entry> kept;
    for (const Entry& entry : explorerEntries(handler, window)) {
        // The titles are the ones in the explorer's table: renaming Undo or Redo there and not
        // here would bring the clashing shortcuts back.
        const bool history = entry.menu == QLatin1String("Edit") &&
                             (entry.title == QLatin1String("Undo") || entry.title == QLatin1String("Redo"));
        // Nor does Edit open with the separator that stood below them.
        const bool leadingSeparator =
            entry.title.isEmpty() && (kept.isEmpty() || kept.last().menu != entry.menu);
        // With Undo and Redo gone, the last row kept when Edit's first separator comes up is
        // File's Print. The menus differ, so the separator is dropped; the next one follows Select
        // All, also in Edit, and stays.
        if (!history && !leadingSeparator)
            kept.append(entry);
    }
    return kept;
}

namespace {

// The keys a text field uses for its own editing.
bool isEditingKey(const QKeySequence& keys) {
    // The explorer binds these keys to files: without Ctrl+Backspace here, pressing it in a text
    // field would trash the selected files. Whole sequences are compared, so Ctrl+Alt+C, which
    // copies a path, does not match Ctrl+C.
    static const QList<QKeySequence> editing{
        QKeySequence(QStringLiteral("Ctrl+C")), QKeySequence(QStringLiteral("Ctrl+V")),
        QKeySequence(QStringLiteral("Ctrl+X")), QKeySequence(QStringLiteral("Ctrl+Z")),
        QKeySequence(QStringLiteral("Ctrl+Shift+Z")), QKeySequence(QStringLiteral("Ctrl+A")),
        QKeySequence(QStringLiteral("Ctrl+Backspace"))};
    return editing.contains(keys);
}

// Hands an editing key to the focused text field instead of the explorer; false without one.
bool forwardToTextField(const QKeySequence& keys) {
    QWidget* focus = QApplication::focusWidget();
    if (!isTextField(focus) || keys.isEmpty())
        return false;
    const QKeyCombination combination = keys[0];
    // Straight to the field: through the application the key would hit this shortcut again.
    QKeyEvent press(QEvent::KeyPress, combination.key(), combination.keyboardModifiers());
    // event() is protected in QWidget but public in QObject, hence the cast. The call is direct
    // and synchronous, so both events can live on the stack.
    static_cast<QObject*>(focus)->event(&press);
    QKeyEvent release(QEvent::KeyRelease, combination.key(), combination.keyboardModifiers());
    static_cast<QObject*>(focus)->event(&release);
    return true;
}

bool hidesWindows(const Entry& entry) {
    return entry.title == QLatin1String("Close Window") || entry.title == QLatin1String("Hide Kelvane");
}

} // namespace

// The window owns the bar. Functions and keys are copied into the connections, so the list may be
// a temporary one.
QMenuBar* build(const QList<Entry>& entries, QWidget* window) {
    auto* bar = new QMenuBar(window);
    bar->setObjectName(QStringLiteral("mainMenuBar"));
    QHash<QString, QMenu*> menus;
    QHash<QString, QMenu*> submenus;
    for (const Entry& entry : entries) {
        // A menu not seen yet gets a null slot, which the reference lets the next lines fill. The
        // reference stays valid through the pass because submenus is a separate hash, and growing
        // it moves nothing in this one.
        QMenu*& menu = menus[entry.menu];
        if (!menu)
            menu = bar->addMenu(entry.menu);
        QMenu* target = menu;
        if (!entry.submenu.isEmpty()) {
            // The top-level title is part of the key, as in File/Open With and View/Sort By, so
            // equal submenu titles in two menus stay two submenus.
            QMenu*& sub = submenus[entry.menu + QLatin1Char('/') + entry.submenu];
            if (!sub)
                sub = menu->addMenu(entry.submenu);
            target = sub;
        }
        if (entry.title.isEmpty()) {
            target->addSeparator();
            continue;
        }
        QAction* action = target->addAction(menuText(entry.title));
        // Built from the raw titles, without the submenu: Terminal under Open With becomes
        // menu.File.Terminal. A title used twice within one top-level menu would give two actions
        // the same name.
        action->setObjectName(QStringLiteral("menu.") + entry.menu + QLatin1Char('.') + entry.title);
        action->setShortcut(entry.shortcut);
        // A menu's shortcut is the window's; text fields still win their editing keys.
        action->setShortcutContext(entry.shortcutShownOnly ? Qt::WidgetShortcut : Qt::WindowShortcut);
        // Held down, these would go on to hide whichever window comes up next.
        if (hidesWindows(entry))
            action->setAutoRepeat(false);
        if (entry.action) {
            // Editing keys belong to a focused text field (search, rename, dialogs), not the files.
            const bool editing = isEditingKey(entry.shortcut);
            // A key handed to the text field stops there, so one press does not edit text and act
            // on files as well. With the window as context, the connection ends when the window is
            // destroyed.
            QObject::connect(action, &QAction::triggered, window, [run = entry.action, keys = entry.shortcut, editing] {
                if (editing && forwardToTextField(keys))
                    return;
                run();
            });
        }
        else
            action->setEnabled(false);
        // An entry without an action stays disabled whatever its check says, hence both
        // conditions. The first answer is taken now because the shortcut works before the menu is
        // ever opened; after that it follows the answer from the last opening.
        if (entry.action && entry.enabled) {
            action->setEnabled(entry.enabled());
            QObject::connect(target, &QMenu::aboutToShow, action,
                             [action, enabled = entry.enabled] { action->setEnabled(enabled()); });
        }
        // Adding the action to the window ties its shortcut to the window itself and not just to
        // the menu. Rename, whose Return is only shown, stays out so that the key is left to the
        // window.
        if (!entry.shortcut.isEmpty() && !entry.shortcutShownOnly)
            window->addAction(action);
    }
    return bar;
}

} // namespace MainMenuBuilder

} // namespace kelvane
