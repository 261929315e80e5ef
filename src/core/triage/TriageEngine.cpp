/*
 * Decides what happens to one file, moves it and records the result. processFile first drops
 * folders, unfinished downloads and files already in the history, then tries duplicates, the
 * user's rules, installers, media and PDFs in that order, stopping at the first action. Rules and
 * PDFs share one path: moveToFreeName moves the file and emits fileMoved, record adds it to the
 * history, and the user is told last. The photo rack listens to fileMoved so that its items follow
 * their files.
 */
#include "core/triage/TriageEngine.h"

#include "core/common/ConsoleLine.h"
#include "core/common/PathNames.h"
#include "core/rack/PhotoRackManager.h"
#include "core/settings/AppSettings.h"
#include "core/settings/NotificationHelper.h"
#include "core/triage/DocumentClassifier.h"
#include "core/triage/HistoryManager.h"
#include "core/triage/MediaDateExtractor.h"
#include "platform/Clock.h"
#include "platform/FileOps.h"
#include "platform/InstalledApplications.h"
#include "platform/MountedVolumes.h"
#include "platform/ScreenCaptureMarks.h"
#include "platform/ScreenshotLocations.h"
#include "platform/StandardFolders.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace kelvane {

namespace {

// Names a browser gives a download until it is complete.
bool isPartialDownloadName(const QString& name) {
    // A leading dot also rules out ordinary hidden files. Only the end of the name counts
    // otherwise: "film.mp4.part" is skipped, "film.part.mp4" is not.
    return name.startsWith(QLatin1Char('.')) || name.endsWith(QLatin1String(".crdownload")) ||
           name.endsWith(QLatin1String(".download")) || name.endsWith(QLatin1String(".part"));
}

} // namespace

// Entries are lower case without a dot, because processFile lowers the extension before looking it
// up. The list differs from the one in ScreenshotCopyService, which has tiff but neither gif nor
// svg.
const QStringList TriageEngine::imageExtensions = {
    QStringLiteral("png"),  QStringLiteral("jpg"), QStringLiteral("jpeg"), QStringLiteral("webp"),
    QStringLiteral("heic"), QStringLiteral("gif"), QStringLiteral("svg")};
const QStringList TriageEngine::videoExtensions = {QStringLiteral("mp4"),  QStringLiteral("mov"),
                                                   QStringLiteral("mkv"),  QStringLiteral("avi"),
                                                   QStringLiteral("webm"), QStringLiteral("m4v")};
const QStringList TriageEngine::installerExtensions = {QStringLiteral("dmg"), QStringLiteral("pkg")};

// An empty path matches nothing; without that test QDir would read it as the current folder.
bool isSameFolder(const QString& a, const QString& b) {
    if (a.isEmpty() || b.isEmpty())
        return false;
    const QString canonicalA = QFileInfo(a).canonicalFilePath();
    const QString canonicalB = QFileInfo(b).canonicalFilePath();
    if (!canonicalA.isEmpty() && !canonicalB.isEmpty())
        return canonicalA == canonicalB;
    // canonicalFilePath is empty for a path that does not exist, so links are resolved only when
    // both folders exist. Otherwise the cleaned text decides: "/a/b/../c" and "/a/c/" still match.
    return QDir::cleanPath(QDir(a).absolutePath()) == QDir::cleanPath(QDir(b).absolutePath());
}

// Qt cannot move an object that has a parent to another thread, so only a parentless engine is
// moved. Without an application object it stays on the thread that built it.
TriageEngine::TriageEngine(const Services& services, QObject* parent)
    : QObject(parent), m_services(services) {
    // The burst question is asked on the main thread, whichever thread built the engine.
    if (!parent && QCoreApplication::instance() && thread() != QCoreApplication::instance()->thread())
        moveToThread(QCoreApplication::instance()->thread());
}

// The static is initialised once even when several threads arrive together, and the engine is not
// deleted at exit. The rack is connected before the first caller gets the reference, so it misses
// no move. Nothing constructed in here may call shared() again, since re-entering the
// initialisation is undefined.
TriageEngine& TriageEngine::shared() {
    static TriageEngine* engine = [] {
        auto* made = new TriageEngine(Services{
            AppSettings::shared(), StandardFolders::system(), ScreenshotLocations::system(),
            FileOps::system(), HistoryManager::shared(), DocumentClassifier::shared(),
            MediaDateExtractor::shared(), NotificationHelper::shared(), InstalledApplications::system(),
            MountedVolumes::system(), Clock::system(), ScreenCaptureMarks::system()});
        made->followMovesOn(PhotoRackManager::shared());
        return made;
    }();
    return *engine;
}

// The rack is the context object, so the connection ends when the rack is destroyed. Each call
// adds another connection, so a rack should be passed once.
void TriageEngine::followMovesOn(PhotoRackManager& rack) {
    // Directly on the moving thread: the rack queues the change itself, in one step that its exit
    // can still apply.
    connect(
        this, &TriageEngine::fileMoved, &rack,
        [&rack](const QString& from, const QString& to) {
            rack.updateItemURL(QUrl::fromLocalFile(from), QUrl::fromLocalFile(to));
        },
        Qt::DirectConnection);
}

void TriageEngine::setBurstPrompter(BurstPrompter* prompter) {
    QMutexLocker lock(&m_lock);
    m_prompter = prompter;
}

// An empty result means that no action was taken. With a manual mode the on/off settings for the
// steps here are ignored and only the chosen kind is handled, except that custom rules run in
// every mode. For example, `dmgs` reaches installerStep even with autoTrashDMGs off, while `media`
// leaves an installer alone even with it on.
std::optional<TriageAction> TriageEngine::processFile(const QString& path,
                                                      std::optional<ManualTriageMode> manualMode) {
    const QFileInfo info(path);
    if (info.exists() && info.isDir())
        return std::nullopt;
    const QString name = lastPathComponent(path);
    if (isPartialDownloadName(name))
        return std::nullopt;
    // Some browsers create an empty file under the final name before the download completes.
    if (info.isFile() && info.size() == 0)
        return std::nullopt;
    // This holds for manual runs too: a path the history reports as processed is not taken again.
    if (m_services.history.hasProcessed(path))
        return std::nullopt;

    const QString ext = pathExtension(name).toLower();
    AppSettings& settings = m_services.settings;
    const bool automatic = !manualMode.has_value();

    if ((automatic && settings.autoCleanDuplicates()) || manualMode == ManualTriageMode::duplicates) {
        // A file that is not taken as a duplicate goes on to the steps below.
        if (auto action = duplicateStep(path, name))
            return action;
    }

    // Rules come before the built-in steps, so a rule for "pdf" or "dmg" wins over the filing
    // those types would otherwise get.
    if (auto action = customRuleStep(path, name, ext))
        return action;

    if (installerExtensions.contains(ext)) {
        if ((automatic && settings.autoTrashDMGs()) || manualMode == ManualTriageMode::dmgs) {
            // No later step takes installers, whatever the outcome.
            return installerStep(path, name, ext, manualMode);
        }
    }

    const bool mediaEnabled =
        (automatic && settings.autoSortMedia()) || manualMode == ManualTriageMode::media;
    const bool isImage = imageExtensions.contains(ext);
    const bool isVideo = videoExtensions.contains(ext);
    if (mediaEnabled && (isImage || isVideo)) {
        const QString parent = info.absolutePath();
        // Media in an excluded folder falls through to the end and stays put, as no media
        // extension is "pdf".
        if (!isMediaExcludedFolder(parent))
            return isImage ? imageStep(path) : videoStep(path);
    }

    // The settings are checked inside pdfStep, because which one applies is known only after the
    // PDF has been analysed.
    if (ext == QLatin1String("pdf"))
        return pdfStep(path, name, manualMode);
    return std::nullopt;
}

// The first matching rule that succeeds wins, and a failed move passes the file to the next match.
// With rules A and B both matching "pdf", a file already in A's folder ends the search, so B does
// not pull it out again; processFile then still tries its later steps.
std::optional<TriageAction> TriageEngine::customRuleStep(const QString& path, const QString& name,
                                                         const QString& ext) {
    const QString parent = QFileInfo(path).absolutePath();
    for (const CustomTriageRule& rule : m_services.settings.customRules()) {
        if (!rule.matchesExtension(ext))
            continue;
        const QString folder = rule.destinationPath;
        // Created before the comparison, so that isSameFolder can resolve links in it instead of
        // comparing text.
        QDir().mkpath(folder);
        // Already where the rule puts it: moving it again would only rename it on and on.
        if (isSameFolder(folder, parent))
            return std::nullopt;
        QString error;
        const auto destination = moveToFreeName(path, folder, name, ext, &error);
        if (!destination) {
            printLine(QStringLiteral("Custom rule failed to move: ") + error);
            continue;
        }
        const QString folderName = lastPathComponent(folder);
        TriageAction action =
            record(path, destination, FileCategory::document,
                   QStringLiteral("Custom Rule [") + rule.name + QStringLiteral("]: Filed to ") + folderName);
        announce(QStringLiteral("Custom Rule Applied 📁"), name + QStringLiteral(" moved to ") + folderName);
        return action;
    }
    return std::nullopt;
}

std::optional<TriageAction> TriageEngine::pdfStep(const QString& path, const QString& name,
                                                  std::optional<ManualTriageMode> mode) {
    const AppSettings& settings = m_services.settings;
    const bool sortInvoices = settings.autoSortInvoices();
    const bool sortGeneral = settings.autoSortGeneralPDFs();
    // Cases that cannot lead to a move are dropped here, before the PDF is analysed.
    if (!mode) {
        if (!sortInvoices && !sortGeneral)
            return std::nullopt;
    } else if (*mode != ManualTriageMode::invoices && *mode != ManualTriageMode::generalPDFs) {
        return std::nullopt;
    }

    const PdfAnalysis analysis = analyzePdf(path);
    const bool isInvoice = analysis.category == PDFCategory::invoice;
    // Automatic runs follow the setting for the kind found: with only invoices switched on, an
    // invoice is taken and any other PDF stays. A manual run ignores both settings and takes
    // either the invoices or everything else.
    const bool taken = !mode                                 ? (isInvoice ? sortInvoices : sortGeneral)
                       : *mode == ManualTriageMode::invoices ? isInvoice
                                                             : !isInvoice;
    if (!taken)
        return std::nullopt;

    const QString documents = m_services.folders.documents();
    // Tested before mkpath, so no folder is created under a Documents folder that is not usable.
    if (!m_services.folders.isUsable(documents))
        return std::nullopt;
    const QString folderName = destinationFolder(analysis.category);
    const QString folder = documents + QLatin1Char('/') + folderName;
    QDir().mkpath(folder);
    // A PDF already in its target folder is left alone; moving it again would only give it a new
    // name.
    if (isSameFolder(folder, QFileInfo(path).absolutePath()))
        return std::nullopt;

    QString error;
    const auto destination =
        moveToFreeName(path, folder, analysis.suggestedName.value_or(name), QStringLiteral("pdf"), &error);
    if (!destination) {
        printLine(QStringLiteral("Error moving PDF: ") + error);
        return std::nullopt;
    }
    // The summary names the file from the actual destination, since a number may have been added
    // to the proposed name.
    TriageAction action =
        record(path, destination, isInvoice ? FileCategory::invoice : FileCategory::document,
               QStringLiteral("Auto-filed to Documents/") + folderName + QStringLiteral(" as ") +
                   lastPathComponent(*destination));
    announce(rawValue(analysis.category) + QStringLiteral(" Filed 📄"),
             QStringLiteral("Saved to Documents/") + folderName);
    return action;
}

// Try 0 uses the proposed name as it is, and later tries put a number before `extension`:
// "bill.pdf", "bill_1.pdf", "bill_2.pdf". The extension comes from the argument, so a rule moving
// "Scan.PDF" goes on to "Scan_1.pdf". `error` may be null and is written only on failure.
std::optional<QString> TriageEngine::moveToFreeName(const QString& from, const QString& folder,
                                                    const QString& proposedName, const QString& extension,
                                                    QString* error) {
    const QString base = folder + QLatin1Char('/') + deletingPathExtension(proposedName) + QLatin1Char('_');
    const QString suffix = extension.isEmpty() ? QString() : QLatin1Char('.') + extension;
    QString reason;
    // The namespace is spelled out because the member of the same name would hide the free
    // function.
    const auto used = kelvane::moveToFreeName(
        m_services.fileOps, from,
        [&](int n) {
            return n == 0 ? folder + QLatin1Char('/') + proposedName : base + QString::number(n) + suffix;
        },
        1000000, &reason);
    if (!used && error)
        *error = reason.isEmpty() ? QStringLiteral("the file could not be moved") : reason;
    // Emitted only after a successful move and before the caller records it, so a directly
    // connected listener has the new path before the history has the action.
    if (used)
        emit fileMoved(from, *used);
    return used;
}

// The stored file name is the one the file had before the move. Within a batch the action is added
// unwritten, which leaves saving it to code outside this method.
TriageAction TriageEngine::record(const QString& path, const std::optional<QString>& destination,
                                  FileCategory category, const QString& summary) {
    TriageAction action = TriageAction::make(path, destination, lastPathComponent(path), category,
                                             m_services.clock.now(), summary);
    if (currentBatch())
        m_services.history.addActionUnwritten(action);
    else
        m_services.history.addAction(action);
    return action;
}

// An empty result means there is no usable place. Callers must test for it before appending a file
// name, or the path would start at the root.
QString TriageEngine::mediaFolder(const QString& standardFolder, const QString& name) const {
    if (!m_services.folders.isUsable(standardFolder))
        return {};
    const QString folder = standardFolder + QLatin1Char('/') + name;
    QDir().mkpath(folder);
    return folder;
}

// Only the direct parent counts, so a photo in a subfolder of Pictures is not excluded. Paths are
// compared as cleaned text without resolving links, unlike in isSameFolder.
bool TriageEngine::isMediaExcludedFolder(const QString& parent) const {
    const StandardFolders& folders = m_services.folders;
    // Photos on the Desktop or in Pictures stay where the user put them; screenshots are not photos.
    QStringList excluded = {folders.desktop(), folders.pictures()};
    if (const auto location = m_services.screenshots.location())
        excluded << *location;
    if (const auto last = m_services.screenshots.locationLast())
        excluded << *last;
    for (const QString& folder : excluded) {
        if (!folder.isEmpty() && QDir::cleanPath(folder) == QDir::cleanPath(parent))
            return true;
    }
    return false;
}

} // namespace kelvane
