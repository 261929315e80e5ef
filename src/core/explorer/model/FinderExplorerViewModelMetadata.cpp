/*
 * Runs three metadata edits as jobs on the shared JobRunner: setting dates from file names,
 * stripping GPS and privacy data, and restoring dates and EXIF from Google Takeout. They share one
 * job name, and each work step returns the number of files changed. The completion callback then
 * reloads the folder with its expansion kept and reports that number.
 */
#include "core/explorer/model/FinderExplorerViewModel.h"
#include "core/common/JobRunner.h"
#include "core/explorer/metadata/MetadataModifier.h"
#include "core/explorer/metadata/TakeoutFixer.h"

namespace kelvane {

namespace {

// A job waiting behind another leaves the status line as it is until its turn comes.
JobRunner::Begin announce(FinderExplorerViewModel* model, const QString& status) {
    // The text is set when the runner calls this function, not when the job is requested.
    return [model, status] {
        model->setStatusMessage(status);
        return true;
    };
}

} // namespace

const QString FinderExplorerViewModel::kFileMetadataJob = QStringLiteral("file-metadata");

QString FinderExplorerViewModel::datesFromNamesMessage(int count) {
    return QStringLiteral("Updated Modification Date from filename for %1 file(s)").arg(count);
}

// Progress shows as "Setting dates from names — 3 of 10", and the final count then replaces it.
void FinderExplorerViewModel::syncCreationDateFromFilename(const QStringList& urls) {
    JobRunner::shared().start(
        kFileMetadataJob, this,
        [urls](JobControl& control) {
            return MetadataModifier::shared().updateCreationDatesFromFilenames(urls, &control);
        },
        [this](int count) {
            loadRootNodes(true);
            setStatusMessage(datesFromNamesMessage(count));
        },
        statusProgress(QStringLiteral("Setting dates from names")));
}

void FinderExplorerViewModel::stripGPSAndPrivacyEXIF(const QStringList& urls) {
    // An empty selection would otherwise start a job and reload the folder for nothing.
    if (urls.isEmpty())
        return;
    JobRunner::shared().start(
        kFileMetadataJob, this,
        [urls](JobControl& control) { return MetadataModifier::shared().stripGPSAndPrivacyEXIF(urls, &control); },
        [this](int count) {
            loadRootNodes(true);
            setStatusMessage(QStringLiteral("Stripped GPS & privacy metadata from %1 file(s)").arg(count));
        },
        {}, announce(this, QStringLiteral("Stripping GPS & privacy EXIF metadata...")));
}

void FinderExplorerViewModel::fixGooglePhotosMetadata(const QStringList& urls, bool trashJSONAfter) {
    JobRunner::shared().start(
        kFileMetadataJob, this,
        [urls, trashJSONAfter](JobControl& control) {
            GooglePhotosTakeoutService& service = GooglePhotosTakeoutService::shared();
            // Matching the files takes place inside the job too. processBatch knows nothing of
            // JobControl, so progress is passed through a small lambda and cancelling through the
            // control's flag.
            return service
                .processBatch(collectTakeoutMatches(service, urls), trashJSONAfter,
                              [&control](int done, int total) { control.progress(done, total); },
                              &control.cancelFlag())
                .modifiedCount;
        },
        [this](int count) {
            loadRootNodes(true);
            setStatusMessage(QStringLiteral("Restored Google Takeout date & EXIF for %1 file(s)").arg(count));
        },
        [this](qint64 done, qint64 total) {
            setStatusMessage(QStringLiteral("Restoring EXIF & dates (%1/%2)...").arg(done).arg(total));
        },
        announce(this, QStringLiteral("Syncing Google Photos EXIF & dates...")));
}

} // namespace kelvane
