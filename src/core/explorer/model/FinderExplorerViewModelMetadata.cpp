#include "core/explorer/model/FinderExplorerViewModel.h"
#include "core/explorer/metadata/MetadataModifier.h"
#include "core/explorer/metadata/TakeoutFixer.h"

#include <QCoreApplication>
#include <QPointer>
#include <QThreadPool>

namespace kelvane {

namespace {

// Runs `work` on the main thread while the model still exists.
template <typename Work> void onMainThread(QPointer<FinderExplorerViewModel> model, Work work) {
    QCoreApplication* app = QCoreApplication::instance();
    if (!app)
        return;
    QMetaObject::invokeMethod(
        app,
        [model, work = std::move(work)] {
            if (model)
                work(*model);
        },
        Qt::QueuedConnection);
}

} // namespace

void FinderExplorerViewModel::syncCreationDateFromFilename(const QStringList& urls) {
    const int count = MetadataModifier::shared().updateCreationDatesFromFilenames(urls);
    loadRootNodes(true);
    setStatusMessage(QStringLiteral("Updated Modification Date from filename for %1 file(s)").arg(count));
}

void FinderExplorerViewModel::stripGPSAndPrivacyEXIF(const QStringList& urls) {
    if (urls.isEmpty())
        return;
    setStatusMessage(QStringLiteral("Stripping GPS & privacy EXIF metadata..."));
    QPointer<FinderExplorerViewModel> model(this);
    QThreadPool::globalInstance()->start([model, urls] {
        const int count = MetadataModifier::shared().stripGPSAndPrivacyEXIF(urls);
        onMainThread(model, [count](FinderExplorerViewModel& m) {
            m.loadRootNodes(true);
            m.setStatusMessage(QStringLiteral("Stripped GPS & privacy metadata from %1 file(s)").arg(count));
        });
    });
}

void FinderExplorerViewModel::fixGooglePhotosMetadata(const QStringList& urls, bool trashJSONAfter) {
    setStatusMessage(QStringLiteral("Syncing Google Photos EXIF & dates..."));
    QPointer<FinderExplorerViewModel> model(this);
    QThreadPool::globalInstance()->start([model, urls, trashJSONAfter] {
        GooglePhotosTakeoutService& service = GooglePhotosTakeoutService::shared();
        const TakeoutBatchReport report = service.processBatch(
            collectTakeoutMatches(service, urls), trashJSONAfter, [model](int done, int total) {
                onMainThread(model, [done, total](FinderExplorerViewModel& m) {
                    m.setStatusMessage(
                        QStringLiteral("Restoring EXIF & dates (%1/%2)...").arg(done).arg(total));
                });
            });
        onMainThread(model, [count = report.modifiedCount](FinderExplorerViewModel& m) {
            m.loadRootNodes(true);
            m.setStatusMessage(
                QStringLiteral("Restored Google Takeout EXIF & modification date for %1 file(s)").arg(count));
        });
    });
}

} // namespace kelvane
