#include "core/explorer/model/FinderExplorerViewModel.h"

#include "core/common/PathNames.h"
#include "core/explorer/images/BatchConverterService.h"
#include "core/explorer/commands/CreatedItemsUndo.h"
#include "core/explorer/pdf/RUDEderarService.h"
#include "platform/Clock.h"
#include "platform/FileOps.h"

#include <QDir>
#include <QFileInfo>
#include <QPointer>

namespace kelvane {

namespace {

// The files the conversion wrote, each with its source; a source already in the format is
// returned itself and is not the conversion's.
QList<CreatedItem> convertAll(FileOps& fileOps, const QStringList& urls, TargetImageFormat format,
                              int* failed = nullptr) {
    const BatchConverterService converter(fileOps);
    QList<CreatedItem> written;
    for (const QString& url : urls) {
        const FileResult result = converter.convertFile(url, format);
        if (!result.ok()) {
            if (failed)
                ++*failed;
        } else if (result.path != url) {
            written.append({url, result.path, fileOps.identity(result.path)});
        }
    }
    return written;
}

} // namespace

void FinderExplorerViewModel::mergeSelectedPDFs(const QStringList& urls) {
    QStringList pdfs;
    for (const QString& url : urls) {
        if (pathExtension(QFileInfo(url).fileName()).toLower() == QLatin1String("pdf"))
            pdfs.append(url);
    }
    if (pdfs.size() < 2)
        return;
    const QString name =
        QStringLiteral("Merged_Document_%1.pdf").arg(m_deps.clock->now().toMSecsSinceEpoch() / 1000);
    const FileResult merged =
        RUDEderarService(*m_deps.fileOps).mergePDFs(pdfs, QDir(m_currentFolderURL).filePath(name));
    loadRootNodes(true);
    if (merged.ok()) {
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
    const PdfSplitResult split = RUDEderarService(*m_deps.fileOps).splitPDF(url, source.absolutePath(), 1);
    loadRootNodes(true);
    if (split.ok())
        setStatusMessage(QStringLiteral("Split %1 into individual pages").arg(source.fileName()));
    else
        setStatusMessage(QStringLiteral("Could not split %1: %2")
                             .arg(source.fileName(), split.error->localizedDescription));
}

void FinderExplorerViewModel::convertSelectedImages(const QStringList& urls, TargetImageFormat format) {
    FileOps& fileOps = *m_deps.fileOps;
    const QString target = rawValue(format);
    int failed = 0;
    const QList<CreatedItem> written = convertAll(fileOps, urls, format, &failed);
    loadRootNodes(true);
    const qsizetype count = urls.size();
    if (failed == 0)
        setStatusMessage(QStringLiteral("Converted %1 files to %2").arg(count).arg(target));
    else
        setStatusMessage(QStringLiteral("Converted %1 of %2 files to %3; %4 failed")
                             .arg(count - failed)
                             .arg(count)
                             .arg(target)
                             .arg(failed));
    if (written.isEmpty())
        return;

    // The step outlives the command; it refreshes the model only while that exists.
    const QPointer<FinderExplorerViewModel> model(this);
    const auto report = [model](const QString& message) {
        return [model, message] {
            if (model) {
                model->loadRootNodes(true);
                model->setStatusMessage(message);
            }
        };
    };
    recordCreatedItems(
        *m_deps.undoManager, fileOps, QStringLiteral("Convert to ") + target, written,
        {QStringLiteral("convert-images"), this},
        [&fileOps, urls, format](const QList<CreatedItem>&) { return convertAll(fileOps, urls, format); },
        report(QStringLiteral("Undid conversion")), report(QStringLiteral("Redid conversion")));
}

} // namespace kelvane
