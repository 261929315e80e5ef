#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace kelvane {

class FileOps;
class FinderExplorerViewModel;
class Pasteboard;
class StandardFolders;
class Workspace;

// The explorer commands of the menu bar, the toolbar's actions menu and the row menu, acting on
// the explorer model. Items are taken in the order the user sees them. Main thread only; the
// commands whose cost grows with the files (compress, duplicate, resize) run as jobs and reload
// the tree when they are done.
class MainMenuActionHandler {
public:
    struct Services {
        FileOps& fileOps;
        Pasteboard& pasteboard;
        Workspace& workspace;
        const StandardFolders& folders;
        // The shell's windows; none does nothing.
        std::function<void()> openExplorer = nullptr;
        std::function<void()> openPreferences = nullptr;
        std::function<void(const QStringList& paths)> openPDFEditor = nullptr;
        // The window commands over all of the program's windows.
        std::function<void()> bringAllToFront = nullptr;
        std::function<void()> hideApplication = nullptr;
        // The other programs' windows, and whether the desktop lets them be hidden; none: it does not.
        std::function<void()> hideOthers = nullptr;
        std::function<void()> showAll = nullptr;
        std::function<bool()> canHideOthers = nullptr;
    };

    MainMenuActionHandler(FinderExplorerViewModel& model, Services services);

    static MainMenuActionHandler& shared();
    FinderExplorerViewModel& model() const { return m_model; }
    Services& services() { return m_services; }

    // The selection in display order; selected items that are not shown follow by path.
    QStringList orderedSelection() const;
    // The selection, else the focused item, else nothing.
    QStringList selectionOrFocus() const;
    // The focused item, else the first selected one in display order, else empty.
    QString focusOrFirstSelected() const;

    // The first free "<base>", "<base> 2", "<base> 3"… in the shown folder.
    QString freeFolderName(const QString& base) const;
    // Creates "Untitled Folder" (numbered when taken) in the shown folder and reloads; its path,
    // or empty when it could not be made (the reason is in the status line).
    QString newFolder();
    // Moves the selection into a new "New Folder with Items"; with nothing selected, newFolder().
    QString newFolderWithSelection();
    void selectAll();
    void renameSelected();
    void copySelectedPath();
    // Zips the item beside itself under a free name, showing "Compressing “bulk” — 45 %" meanwhile.
    void compressItem(const QString& path);
    // The focused item, else the first selected.
    void compressSelected();
    // Sharing is sending by mail: possible only when every item is a regular file.
    static bool canShare(const QStringList& items);
    QStringList shareTargets() const;
    void share(const QStringList& items);
    void revealInFileManager();
    void revealItems(const QStringList& paths);
    // A terminal in the folder, or in the folder holding a file; never runs the file.
    void openTerminalAt(const QString& path);
    void openTerminal();
    void addToSidebar();
    void printFocused();
    void restoreGooglePhotos();
    void mergePDFs();
    void splitPDF();
    // The PDFs among the items, in order.
    static QStringList pdfsAmong(const QStringList& items);
    void openPDFEditor();
    void openPowerRename();
    void openPowerRename(const QStringList& targets);

    // The row menu. Unless said otherwise each acts on the row's own item only.
    // The selection in display order when it holds `url`, else `url` alone.
    QStringList rowTargets(const QString& url) const;
    // A folder is shown in the explorer, anything else opened in its default application.
    void openItem(const QString& url);
    // Any item, folders included, in its default application.
    void openInDefaultApplication(const QString& url);
    void trashItem(const QString& url);
    // "copy of <display name>" beside the item; an item already of that name is left alone.
    void duplicateItem(const QString& url, const QString& displayName);
    // Puts the item alone on the pasteboard.
    void copyItem(const QString& url);
    void quickLook(const QString& url);
    // Focuses the item and shows the inspector; `selectIt` makes it the selection unless it is in it.
    void inspectItem(const QString& url, bool selectIt);
    // The PDFs among the row's targets (taken now), else the item itself, in the PDF editor.
    void editPDFPages(const QString& url);
    void resizeImages(const QStringList& urls, std::optional<double> scale, std::optional<double> maxDimension,
                      const QString& outputFormat = {});

    // Go menu.
    void goEnclosing();
    void goTo(const QString& folder);
    QString applicationsFolder() const;

private:
    FinderExplorerViewModel& m_model;
    Services m_services;
};

} // namespace kelvane
