/*
 * Merges or splits PDFs through a service built for each call, then reloads the folder and reports
 * the outcome as a status message. The reload also happens after a failure.
 */
#include "core/explorer/FinderExplorerViewModel.h"

#include "core/explorer/RUDEderarService.h"
#include "core/triage/PathNames.h"
#include "platform/Clock.h"

#include <QDir>
#include <QFileInfo>

namespace kelvane {

void FinderExplorerViewModel::mergeSelectedPDFs(const QStringList& urls) {
    QStringList pdfs;
    for (const QString& url : urls) {
        if (pathExtension(QFileInfo(url).fileName()).toLower() == QLatin1String("pdf"))
            pdfs.append(url);
    }
    // Other file types are filtered out first, in the given order; with fewer than two PDFs left
    // nothing happens and no message appears.
    if (pdfs.size() < 2)
        return;
    // Whole seconds since 1970: 1700000000123 ms gives 1700000000.
    const QString name =
        QStringLiteral("Merged_Document_%1.pdf").arg(m_deps.clock->now().toMSecsSinceEpoch() / 1000);
    const FileResult merged =
        RUDEderarService(*m_deps.fileOps).mergePDFs(pdfs, QDir(m_currentFolderURL).filePath(name));
    loadRootNodes(true);
    if (merged.ok()) {
        // The name comes from the result, not from the one requested.
        setStatusMessage(QStringLiteral("Merged %1 PDFs into '%2'")
                             .arg(pdfs.size())
                             .arg(QFileInfo(merged.path).fileName()));
    } else {
        setStatusMessage(QStringLiteral("Could not merge %1 PDFs: %2")
                             .arg(pdfs.size())
                             .arg(merged.error->localizedDescription));
    }
}

void FinderExplorerViewModel::splitPDF(const QString& url) {
    const QFileInfo source(url);
    // The pages go beside the source file, whichever folder is currently shown.
    const PdfSplitResult split = RUDEderarService(*m_deps.fileOps).splitPDF(url, source.absolutePath(), 1);
    loadRootNodes(true);
    if (split.ok())
        setStatusMessage(QStringLiteral("Split %1 into individual pages").arg(source.fileName()));
    else
        setStatusMessage(QStringLiteral("Could not split %1: %2")
                             .arg(source.fileName(), split.error->localizedDescription));
}

} // namespace kelvane
