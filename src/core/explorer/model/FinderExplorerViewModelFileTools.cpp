/*
 * Runs PDF merging, PDF splitting and image conversion as jobs on the shared JobRunner, so the
 * explorer model starts the work and hears back through callbacks. The work lambdas capture copies
 * of the paths and a reference to the FileOps object, not the model. On completion the model
 * reloads the folder, keeping expanded folders open, and writes the outcome to the status line.
 * Conversion also records an undo step, built from the list of files it wrote.
 */
#include "core/explorer/model/FinderExplorerViewModel.h"

#include "core/common/JobRunner.h"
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

// One name serves every conversion, whatever the target format.
const QString kConvertJob = QStringLiteral("convert-images");

// The files the conversion wrote, each with its source; a source already in the format is
// returned itself and is not the conversion's.
struct Converted {
    QList<CreatedItem> written;
    int failed = 0;
};

// Converts the files in order and keeps going after a failure, which is just counted. With three
// sources, one already in the format and one failing, written holds one entry and failed is 1.
Converted convertAll(FileOps& fileOps, const QStringList& urls, TargetImageFormat format,
                     JobControl* control = nullptr) {
    const BatchConverterService converter(fileOps);
    Converted converted;
    for (qsizetype n = 0; n < urls.size(); ++n) {
        // Asked before each file; a false answer ends the loop, and the files written so far are
        // still returned, so the caller can make them undoable.
        if (!jobStep(control, n, urls.size()))
            break;
        const QString& url = urls[n];
        const FileResult result = converter.convertFile(url, format);
        if (!result.ok())
            ++converted.failed;
        else if (result.path != url)
            converted.written.append({url, result.path, fileOps.identity(result.path)});
    }
    return converted;
}

} // namespace

// Builds a progress callback giving lines such as "Merging 3 PDFs — 1 of 3". A nonzero claim
// routes the line through showClaimedStatus; zero writes the plain status message.
std::function<void(qint64, qint64)> FinderExplorerViewModel::statusProgress(const QString& what, quint64 claim) {
    // The callback may be called after the model is destroyed, so it holds a QPointer, which turns
    // null then, and returns early.
    QPointer<FinderExplorerViewModel> model(this);
    return [model, what, claim](qint64 done, qint64 total) {
        if (!model)
            return;
        const QString line =
            QStringLiteral("%1 \u2014 %2 of %3").arg(what, QString::number(done), QString::number(total));
        if (claim)
            model->showClaimedStatus(claim, line);
        else
            model->setStatusMessage(line);
    };
}

void FinderExplorerViewModel::mergeSelectedPDFs(const QStringList& urls) {
    QStringList pdfs;
    for (const QString& url : urls) {
        // The extension is lowered first, so "A.PDF" counts as well; other selected files are
        // dropped without a message.
        if (pathExtension(QFileInfo(url).fileName()).toLower() == QLatin1String("pdf"))
            pdfs.append(url);
    }
    // Counted after filtering: one PDF and five images start no job.
    if (pdfs.size() < 2)
        return;
    // Milliseconds are cut to whole seconds by integer division: 1700000000999 gives
    // Merged_Document_1700000000.pdf.
    const QString name =
        QStringLiteral("Merged_Document_%1.pdf").arg(m_deps.clock->now().toMSecsSinceEpoch() / 1000);
    const QString output = QDir(m_currentFolderURL).filePath(name);
    FileOps& fileOps = *m_deps.fileOps;
    JobRunner::shared().start(
        QStringLiteral("merge-pdfs"), this,
        [&fileOps, pdfs, output](JobControl& control) {
            return RUDEderarService(fileOps).mergePDFs(pdfs, output, &control);
        },
        [this, count = pdfs.size()](const FileResult& merged) {
            // The folder is reloaded after a failed merge too, before the outcome is reported.
            loadRootNodes(true);
            if (merged.ok()) {
                setStatusMessage(
                    QStringLiteral("Merged %1 PDFs into '%2'").arg(count).arg(QFileInfo(merged.path).fileName()));
            } else {
                setStatusMessage(
                    QStringLiteral("Could not merge %1 PDFs: %2").arg(count).arg(merged.error->localizedDescription));
            }
        },
        statusProgress(QStringLiteral("Merging %1 PDFs").arg(pdfs.size())));
}

void FinderExplorerViewModel::splitPDF(const QString& url) {
    const QFileInfo source(url);
    FileOps& fileOps = *m_deps.fileOps;
    // The pages go beside the source file, in its own absolute folder, whereas a merge writes into
    // the folder currently shown.
    JobRunner::shared().start(
        QStringLiteral("split-pdf"), this,
        [&fileOps, url, folder = source.absolutePath()](JobControl& control) {
            return RUDEderarService(fileOps).splitPDF(url, folder, 1, &control);
        },
        [this, name = source.fileName()](const PdfSplitResult& split) {
            loadRootNodes(true);
            if (split.ok())
                setStatusMessage(QStringLiteral("Split %1 into individual pages").arg(name));
            else
                setStatusMessage(
                    QStringLiteral("Could not split %1: %2").arg(name, split.error->localizedDescription));
        },
        statusProgress(QStringLiteral("Splitting %1").arg(source.fileName())));
}

void FinderExplorerViewModel::convertSelectedImages(const QStringList& urls, TargetImageFormat format) {
    FileOps& fileOps = *m_deps.fileOps;
    const QString target = rawValue(format);
    JobRunner::shared().start(
        kConvertJob, this,
        [&fileOps, urls, format](JobControl& control) { return convertAll(fileOps, urls, format, &control); },
        [this, &fileOps, urls, format, target](const Converted& converted) {
            loadRootNodes(true);
            const qsizetype count = urls.size();
            // Sources already in the format count as converted here: with three files and one
            // failure the line reads "2 of 3", even if one of the two needed no work.
            if (converted.failed == 0)
                setStatusMessage(QStringLiteral("Converted %1 files to %2").arg(count).arg(target));
            else
                setStatusMessage(QStringLiteral("Converted %1 of %2 files to %3; %4 failed")
                                     .arg(count - converted.failed)
                                     .arg(count)
                                     .arg(target)
                                     .arg(converted.failed));
            // Without new files there is nothing to undo, so no step is recorded.
            if (converted.written.isEmpty())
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
            // Redo runs the conversion again from the same sources and returns the fresh list of
            // written files, since the earlier identities belong to files that undo took away.
            recordCreatedItems(
                *m_deps.undoManager, fileOps, QStringLiteral("Convert to ") + target, converted.written, this,
                [&fileOps, urls, format](const QList<CreatedItem>&, JobControl& control) {
                    return convertAll(fileOps, urls, format, &control).written;
                },
                [undid = report(QStringLiteral("Undid conversion"))](int) { undid(); },
                report(QStringLiteral("Redid conversion")));
        },
        statusProgress(QStringLiteral("Converting to %1").arg(target)));
}

} // namespace kelvane
