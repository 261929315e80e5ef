/*
 * Turns menu and row commands into calls on the explorer model, the file operations, the
 * pasteboard and the workspace. Most commands first settle their targets from the selection, the
 * focused item or the clicked row, then act; those that change files here reload the root nodes
 * afterwards. Compressing, duplicating and resizing run through JobRunner, with lambdas that
 * capture the model pointer and the FileOps reference instead of the handler, so both must outlive
 * the jobs.
 */
#include "core/explorer/commands/MainMenuActionHandler.h"

#include "core/common/JobRunner.h"
#include "core/common/PathNames.h"
#include "core/explorer/commands/ItemCompressor.h"
#include "core/explorer/images/ImageResizer.h"
#include "core/explorer/model/FinderExplorerViewModel.h"
#include "core/explorer/thumbnails/QuickLookPreviewService.h"
#include "platform/FileOps.h"
#include "platform/Pasteboard.h"
#include "platform/StandardFolders.h"
#include "platform/Workspace.h"

#include <QDir>
#include <QFileInfo>
#include <QUrl>

#include <algorithm>

namespace kelvane {

MainMenuActionHandler::MainMenuActionHandler(FinderExplorerViewModel& model, Services services)
    : m_model(model), m_services(std::move(services)) {}

MainMenuActionHandler& MainMenuActionHandler::shared() {
    // Built on first use. No openPDFEditor callback is given here, and the commands that use it
    // test it before calling.
    static MainMenuActionHandler handler(FinderExplorerViewModel::shared(),
                                         Services{FileOps::system(), Pasteboard::general(), Workspace::system(),
                                                  StandardFolders::system()});
    return handler;
}

// Gives the selection in the order the rows are shown, because a QSet has no dependable order.
// Selected paths without a visible row follow, sorted: with rows b, a and the selection a, b, y, z
// the result is b, a, y, z.
QStringList MainMenuActionHandler::orderedSelection() const {
    const QSet<QString>& selected = m_model.selectedNodeURLs();
    QStringList ordered;
    QSet<QString> seen;
    for (const TreeFileNodePtr& node : m_model.visibleNodesList()) {
        // The seen set keeps a path that turns up in two rows from being listed twice.
        if (selected.contains(node->url()) && !seen.contains(node->url())) {
            ordered.append(node->url());
            seen.insert(node->url());
        }
    }
    QStringList rest;
    for (const QString& url : selected) {
        if (!seen.contains(url))
            rest.append(url);
    }
    std::sort(rest.begin(), rest.end());
    return ordered + rest;
}

QStringList MainMenuActionHandler::selectionOrFocus() const {
    const QStringList selection = orderedSelection();
    if (!selection.isEmpty())
        return selection;
    return m_model.focusedURL().isEmpty() ? QStringList() : QStringList{m_model.focusedURL()};
}

// The focused item wins over the selection here, the reverse of selectionOrFocus().
QString MainMenuActionHandler::focusOrFirstSelected() const {
    if (!m_model.focusedURL().isEmpty())
        return m_model.focusedURL();
    const QStringList selection = orderedSelection();
    return selection.isEmpty() ? QString() : selection.first();
}

QString MainMenuActionHandler::freeFolderName(const QString& base) const {
    const QString folder = m_model.currentFolderURL();
    QString name = base;
    // Tries "base", then "base 2", "base 3" and so on. A link with a missing target does not count
    // as existing but still occupies the name, so links are tested too. The name is free only at
    // the moment of the test; makeFolder() still fails if something takes it before the folder is
    // made.
    for (int n = 2; QFileInfo::exists(folder + QLatin1Char('/') + name) ||
                    QFileInfo(folder + QLatin1Char('/') + name).isSymLink();
         ++n)
        name = base + QLatin1Char(' ') + QString::number(n);
    return name;
}

namespace {
// mkdir without parents; never reuses an existing item.
bool makeFolder(const QString& path) {
    return QDir().mkdir(path);
}
} // namespace

QString MainMenuActionHandler::newFolder() {
    const QString path = m_model.currentFolderURL() + QLatin1Char('/') + freeFolderName(QStringLiteral("Untitled Folder"));
    const bool made = makeFolder(path);
    m_model.loadRootNodes(true);
    if (!made) {
        m_model.setStatusMessage(QStringLiteral("Could not create \"%1\"").arg(lastPathComponent(path)));
        return {};
    }
    return path;
}

// Falls back to a plain new folder when nothing is selected. The folder is made before anything
// moves, so a failed mkdir leaves the items where they were.
QString MainMenuActionHandler::newFolderWithSelection() {
    const QStringList items = orderedSelection();
    if (items.isEmpty())
        return newFolder();
    const QString folder =
        m_model.currentFolderURL() + QLatin1Char('/') + freeFolderName(QStringLiteral("New Folder with Items"));
    if (!makeFolder(folder)) {
        m_model.setStatusMessage(QStringLiteral("Could not create \"%1\"").arg(lastPathComponent(folder)));
        return {};
    }
    for (const QString& item : items)
        m_services.fileOps.moveNoReplace(item, folder + QLatin1Char('/') + lastPathComponent(item));
    m_model.loadRootNodes(true);
    return folder;
}

void MainMenuActionHandler::selectAll() {
    QSet<QString> all;
    // Takes only the visible rows, and the new set replaces the earlier selection, including
    // selected items that have no row.
    for (const TreeFileNodePtr& node : m_model.visibleNodesList())
        all.insert(node->url());
    m_model.setSelectedNodeURLs(all);
}

void MainMenuActionHandler::renameSelected() {
    m_model.startRenamingFocusedItem();
}

void MainMenuActionHandler::copySelectedPath() {
    const QString item = focusOrFirstSelected();
    if (item.isEmpty())
        return;
    PasteboardContents contents;
    // Written as plain text, so a paste gives the path itself; copyItem() writes a file URL
    // instead.
    contents.text = item;
    m_services.pasteboard.write(contents);
}

void MainMenuActionHandler::compressItem(const QString& path) {
    if (path.isEmpty())
        return;
    FileOps& fileOps = m_services.fileOps;
    FinderExplorerViewModel* model = &m_model;
    const QString name = lastPathComponent(path);
    // The work lambda touches only the path and FileOps; the model is used solely in the result
    // and progress callbacks. The path and name are captured by value because the caller's string
    // may be gone when the job runs.
    JobRunner::shared().start(
        QStringLiteral("compress"), model,
        [&fileOps, path](JobControl& control) { return ItemCompressor(fileOps).compress(path, &control); },
        [model, name](const FileResult& result) {
            model->loadRootNodes(true);
            if (!result.ok())
                model->setStatusMessage(QStringLiteral("Could not compress \"%1\": %2")
                                            .arg(name, result.error->localizedDescription));
            else
                model->setStatusMessage(QStringLiteral("Compressed to %1").arg(lastPathComponent(result.path)));
        },
        [model, name](qint64 done, qint64 total) {
            // An item without content has a total of 0, which must not be divided by. The division
            // rounds down: 3 of 8 bytes shows 37 %.
            const qint64 percent = total > 0 ? done * 100 / total : 0;
            model->setStatusMessage(QStringLiteral("Compressing \u201C%1\u201D \u2014 %2 %").arg(name, QString::number(percent)));
        });
}

void MainMenuActionHandler::compressSelected() {
    compressItem(focusOrFirstSelected());
}

bool MainMenuActionHandler::canShare(const QStringList& items) {
    // One folder or link refuses the whole list. The empty test is needed because all_of is true
    // for an empty list, and the link test because isFile() is true for a link to a file.
    return !items.isEmpty() && std::all_of(items.begin(), items.end(), [](const QString& path) {
        const QFileInfo info(path);
        return info.isFile() && !info.isSymLink();
    });
}

QStringList MainMenuActionHandler::shareTargets() const {
    const QStringList items = selectionOrFocus();
    return items.isEmpty() ? QStringList{m_model.currentFolderURL()} : items;
}

void MainMenuActionHandler::share(const QStringList& items) {
    if (canShare(items))
        m_services.workspace.composeMailWithAttachments(items);
}

void MainMenuActionHandler::revealItems(const QStringList& paths) {
    if (!paths.isEmpty())
        m_services.workspace.revealItems(paths);
}

// With neither focus nor selection there is no item to point at, so the current folder itself is
// opened.
void MainMenuActionHandler::revealInFileManager() {
    const QString item = focusOrFirstSelected();
    if (item.isEmpty())
        m_services.workspace.openUrl(QUrl::fromLocalFile(m_model.currentFolderURL()));
    else
        revealItems({item});
}

void MainMenuActionHandler::openTerminalAt(const QString& path) {
    const QFileInfo info(path);
    // A terminal needs a folder to start in, so a file gives the one that holds it: /a/b.txt opens
    // /a.
    m_services.workspace.openTerminal(info.isDir() ? path : info.absolutePath());
}

void MainMenuActionHandler::openTerminal() {
    const QString focused = m_model.focusedURL();
    openTerminalAt(focused.isEmpty() ? m_model.currentFolderURL() : focused);
}

void MainMenuActionHandler::addToSidebar() {
    if (!m_model.focusedURL().isEmpty())
        m_model.setStatusMessage(QStringLiteral("Added %1 to Sidebar").arg(lastPathComponent(m_model.focusedURL())));
}

void MainMenuActionHandler::printFocused() {
    // Printing goes through the file's own application.
    if (!m_model.focusedURL().isEmpty())
        m_services.workspace.openUrl(QUrl::fromLocalFile(m_model.focusedURL()));
}

void MainMenuActionHandler::restoreGooglePhotos() {
    QStringList items = orderedSelection();
    // Without a selection the command covers all the root nodes shown, not just the focused item.
    if (items.isEmpty()) {
        for (const TreeFileNodePtr& node : m_model.shownRootNodes())
            items.append(node->url());
    }
    m_model.fixGooglePhotosMetadata(items, true);
}

void MainMenuActionHandler::mergePDFs() {
    m_model.mergeSelectedPDFs(orderedSelection());
}

void MainMenuActionHandler::splitPDF() {
    const QString focused = m_model.focusedURL();
    // Goes by the extension alone, in either case, so "Report.PDF" passes. With nothing focused
    // there is no extension and nothing happens.
    if (pathExtension(lastPathComponent(focused)).toLower() == QLatin1String("pdf"))
        m_model.splitPDF(focused);
}

QStringList MainMenuActionHandler::pdfsAmong(const QStringList& items) {
    QStringList pdfs;
    for (const QString& item : items) {
        if (pathExtension(lastPathComponent(item)).toLower() == QLatin1String("pdf"))
            pdfs.append(item);
    }
    return pdfs;
}

void MainMenuActionHandler::openPDFEditor() {
    QStringList pdfs = pdfsAmong(orderedSelection());
    // The focused item counts only when the selection holds no PDF. If it is no PDF either, the
    // callback receives an empty list.
    if (pdfs.isEmpty())
        pdfs = pdfsAmong({m_model.focusedURL()});
    if (m_services.openPDFEditor)
        m_services.openPDFEditor(pdfs);
}

void MainMenuActionHandler::openPowerRename() {
    openPowerRename(selectionOrFocus());
}

void MainMenuActionHandler::openPowerRename(const QStringList& targets) {
    // The targets are set before the modal is shown, so whatever reacts to the flag already finds
    // them.
    m_model.setPowerRenameTargetURLs(targets);
    m_model.setShowPowerRenameModal(true);
}

// A command on a selected row applies to the whole selection; on a row outside it, to that row
// alone, and the selection stays as it is.
QStringList MainMenuActionHandler::rowTargets(const QString& url) const {
    return m_model.selectedNodeURLs().contains(url) ? orderedSelection() : QStringList{url};
}

void MainMenuActionHandler::openItem(const QString& url) {
    if (QFileInfo(url).isDir())
        m_model.navigateTo(url, true);
    else
        openInDefaultApplication(url);
}

void MainMenuActionHandler::openInDefaultApplication(const QString& url) {
    m_services.workspace.openUrl(QUrl::fromLocalFile(url));
}

void MainMenuActionHandler::trashItem(const QString& url) {
    m_services.fileOps.moveToTrash(url);
    m_model.loadRootNodes(true);
}

void MainMenuActionHandler::duplicateItem(const QString& url, const QString& displayName) {
    FileOps& fileOps = m_services.fileOps;
    FinderExplorerViewModel* model = &m_model;
    // For /a/x.txt shown as "x.txt" the copy is /a/copy of x.txt. There is no numbering here, so a
    // second duplicate asks for the same name.
    const QString copy = parentPath(url) + QStringLiteral("/copy of ") + displayName;
    // With the explorer's other duplicates: one after the other.
    JobRunner::shared().start(
        QStringLiteral("duplicate"), model, [&fileOps, url, copy](JobControl& control) {
            fileOps.copyNoReplace(url, copy, nullptr, &control.cancelFlag());
        },
        [model] { model->loadRootNodes(true); });
}

void MainMenuActionHandler::copyItem(const QString& url) {
    PasteboardContents contents;
    contents.fileUrls.append(QUrl::fromLocalFile(url));
    m_services.pasteboard.write(contents);
}

void MainMenuActionHandler::quickLook(const QString& url) {
    // The model may have no preview service, in which case the command does nothing.
    if (QuickLookPreviewService* preview = m_model.previewService())
        preview->togglePreview(url);
}

void MainMenuActionHandler::inspectItem(const QString& url, bool selectIt) {
    m_model.setFocusedURL(url);
    // A row that is already selected keeps the wider selection; otherwise the selection shrinks to
    // this row. Without selectIt only the focus moves.
    if (selectIt && !m_model.selectedNodeURLs().contains(url))
        m_model.setSelectedNodeURLs({url});
    m_model.setShowEXIFInspector(true);
}

void MainMenuActionHandler::editPDFPages(const QString& url) {
    QStringList pdfs = pdfsAmong(rowTargets(url));
    // Falls back to the clicked row whatever its extension, so the callback gets at least one
    // path, unlike in openPDFEditor().
    if (pdfs.isEmpty())
        pdfs = {url};
    if (m_services.openPDFEditor)
        m_services.openPDFEditor(pdfs);
}

void MainMenuActionHandler::resizeImages(const QStringList& urls, std::optional<double> scale,
                                         std::optional<double> maxDimension, const QString& outputFormat) {
    FileOps& fileOps = m_services.fileOps;
    FinderExplorerViewModel* model = &m_model;
    // The command reports nothing of its own: its progress gives the line back when it is done.
    const quint64 claim = model->claimStatusLine();
    // The claim is taken before the job starts because the progress and the finish callback both
    // need it. The finish callback reloads first and gives the line back last. An empty output
    // format means the images are only resized, which decides the wording of the progress.
    JobRunner::shared().start(
        QStringLiteral("resize-images"), model,
        [&fileOps, urls, scale, maxDimension, outputFormat](JobControl& control) {
            ImageResizer::batchResizeImages(fileOps, urls, scale, maxDimension, outputFormat, &control);
        },
        [model, claim] {
            model->loadRootNodes(true);
            model->releaseStatusLine(claim);
        },
        model->statusProgress(outputFormat.isEmpty() ? QStringLiteral("Resizing images")
                                                     : QStringLiteral("Converting images"),
                              claim));
}

void MainMenuActionHandler::goEnclosing() {
    // Cleaning drops a trailing slash, so that "/a/b/" leads to "/a" and does not count its own
    // name as the parent. When the parent equals the current folder there is nowhere to go up to,
    // and the command does nothing.
    const QString current = QDir::cleanPath(m_model.currentFolderURL());
    const QString parent = parentPath(current);
    if (parent != current)
        m_model.navigateTo(parent, true);
}

void MainMenuActionHandler::goTo(const QString& folder) {
    // Cleaning settles "." and ".." in the text of the path, so "/a/./b/../c" navigates to "/a/c".
    // It does not check that the folder exists.
    if (!folder.isEmpty())
        m_model.navigateTo(QDir::cleanPath(folder), true);
}

QString MainMenuActionHandler::applicationsFolder() const {
    // The system-wide place for desktop launcher entries on Linux; a fixed path that is not looked
    // up or checked here.
    return QStringLiteral("/usr/share/applications");
}

} // namespace kelvane
