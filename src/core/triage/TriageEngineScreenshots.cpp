// The screenshot clean-up, its schedule and the dry run of the triage engine.
#include "core/common/JobRunner.h"
#include "core/common/PathNames.h"
#include "core/settings/AppSettings.h"
#include "core/settings/NotificationHelper.h"
#include "core/triage/TriageEngine.h"
#include "platform/Clock.h"
#include "platform/ScreenCaptureMarks.h"
#include "platform/ScreenshotLocations.h"
#include "platform/StandardFolders.h"

#include <QDir>
#include <QFileInfo>

namespace kelvane {

namespace {

// The visible items of a folder, folders left out; nothing when it cannot be listed.
QStringList visibleFiles(const QString& folder) {
    // Without the Hidden filter hidden items stay out, while System lets broken links in. The
    // result is sorted by name.
    QStringList paths;
    const QFileInfoList entries =
        QDir(folder).entryInfoList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    for (const QFileInfo& entry : entries) {
        // isDir follows links, so a link to a folder must be tested for separately. Such links
        // stay in the list, and callers that want files alone must drop them.
        if (entry.isDir() && !entry.isSymLink())
            continue;
        paths.append(entry.absoluteFilePath());
    }
    return paths;
}

// Extensions of unfinished downloads. They are dropped before the rules are tried, so even a
// custom rule for "tmp" yields no match in the dry run.
const QStringList kSkippedExtensions = {QStringLiteral("crdownload"), QStringLiteral("part"),
                                        QStringLiteral("download"), QStringLiteral("tmp")};
// The dry run's own lists, separate from the engine's imageExtensions and videoExtensions; a
// change to one does not reach the other.
const QStringList kDryRunImageExtensions = {
    QStringLiteral("jpg"),  QStringLiteral("jpeg"), QStringLiteral("png"), QStringLiteral("heic"),
    QStringLiteral("webp"), QStringLiteral("gif"),  QStringLiteral("tiff")};
const QStringList kDryRunVideoExtensions = {QStringLiteral("mp4"), QStringLiteral("mov"),
                                            QStringLiteral("m4v"), QStringLiteral("mkv"),
                                            QStringLiteral("avi")};

// In seconds, the unit of the timestamp kept in the settings.
constexpr double kDailySeconds = 86400;
constexpr double kWeeklySeconds = 604800;

} // namespace

// Entries must be lower case, because the file's extension is lowered before the lookup.
const QStringList TriageEngine::screenshotExtensions = {QStringLiteral("png"),  QStringLiteral("jpg"),
                                                        QStringLiteral("jpeg"), QStringLiteral("webp"),
                                                        QStringLiteral("heic"), QStringLiteral("tiff")};
// Looked for anywhere in the lowered file name, so entries must be lower case and "recapture.png"
// matches too. One entry contains a soft hyphen, which makes it a different string from the one
// before it.
const QStringList TriageEngine::screenshotNameWords = {
    QStringLiteral("screenshot"),
    QStringLiteral("screen shot"),
    QStringLiteral("schermopname"),
    QStringLiteral("schermafbeelding"),
    QStringLiteral("scherm\u00ADafbeelding"),
    QStringLiteral("capture"),
};

// Collects the screenshots of all sources first, then moves them one by one. Without a usable
// Desktop or Pictures folder it returns 0 and sends no notification.
int TriageEngine::cleanUpDesktopScreenshots(JobControl* control) {
    const StandardFolders& folders = m_services.folders;
    const QString desktop = folders.desktop();
    const QString pictures = folders.pictures();
    if (!folders.isUsable(desktop) || !folders.isUsable(pictures))
        return 0;
    const QString destination = pictures + QStringLiteral("/Screenshots");
    QDir().mkpath(destination);

    QStringList sources = {desktop};
    if (const auto location = m_services.screenshots.location()) {
        // Cleaned paths compare equal despite a trailing slash or "..". The Desktop must not be
        // listed twice, and the destination must not be a source, or screenshots already filed
        // would be moved again under numbered names.
        const QString folder = QDir::cleanPath(folders.expandingTilde(*location));
        if (folder != QDir::cleanPath(destination) && folder != QDir::cleanPath(desktop))
            sources.append(folder);
    }

    // Found first, so that progress can say how many there are.
    QStringList screenshots;
    for (const QString& source : sources) {
        for (const QString& path : visibleFiles(source)) {
            if (QFileInfo(path).isDir())
                continue; // a link to a folder is no screenshot, whatever its name
            const QString fileName = lastPathComponent(path);
            const QString name = fileName.toLower();
            const QString ext = pathExtension(fileName).toLower();
            // The name counts only together with an image extension: "Screenshot 1.PNG" qualifies,
            // "capture.txt" does not. The capture attribute is enough by itself, whatever the name
            // or extension.
            const bool namedLikeOne = screenshotExtensions.contains(ext) &&
                                      std::any_of(screenshotNameWords.cbegin(), screenshotNameWords.cend(),
                                                  [&](const QString& word) { return name.contains(word); });
            if (m_services.marks.hasScreenshotAttribute(path) || namedLikeOne)
                screenshots.append(path);
        }
    }

    int moved = 0;
    for (qsizetype n = 0; n < screenshots.size(); ++n) {
        // Stopping here keeps what was already moved, and the total so far is still announced and
        // returned.
        if (!jobStep(control, n, screenshots.size()))
            break;
        const QString& path = screenshots[n];
        const QString fileName = lastPathComponent(path);
        const auto target = moveToFreeName(path, destination, fileName, pathExtension(fileName).toLower());
        // One screenshot that cannot be moved does not end the run; it is left out of the count
        // and the history.
        if (!target)
            continue;
        ++moved;
        // Each move gets its own record, but the user gets a single notification for the whole
        // run.
        record(path, target, FileCategory::screenshot, QStringLiteral("Moved screenshot to Pictures/Screenshots"));
    }

    if (moved > 0)
        m_services.notifications.sendNotification(
            QStringLiteral("Screenshots Cleaned Up 📸"),
            QStringLiteral("Moved %1 screenshot%2 to Pictures/Screenshots.")
                .arg(moved)
                .arg(moved == 1 ? QString() : QStringLiteral("s")));
    else
        m_services.notifications.sendNotification(QStringLiteral("Desktop Already Clean ✨"),
                                                  QStringLiteral("No screenshots found on Desktop to move."));
    return moved;
}

void TriageEngine::runScheduledCleanIfDue() {
    AppSettings& settings = m_services.settings;
    const QString frequency = settings.scheduledCleanFrequency();
    double interval = 0;
    // Any value other than daily or weekly means no schedule.
    if (frequency == QLatin1String("daily"))
        interval = kDailySeconds;
    else if (frequency == QLatin1String("weekly"))
        interval = kWeeklySeconds;
    else
        return;
    // The callback stores this value, so the next interval counts from this check and not from the
    // end of the clean-up.
    const double now = static_cast<double>(m_services.clock.now().toMSecsSinceEpoch()) / 1000.0;
    const double last = settings.lastScheduledCleanTimestamp();
    // Zero stands for no earlier check and makes the clean-up due at once. With a daily interval,
    // 80000 seconds since the last check is too early, and exactly 86400 is due.
    if (last != 0 && now - last < interval)
        return;
    // A clean-up still running from the last check finishes first; this one then finds little.
    JobRunner::shared().start(
        kCleanupJob, this, [this](JobControl& control) { return cleanUpDesktopScreenshots(&control); },
        [&settings, now](int) { settings.setLastScheduledCleanTimestamp(now); });
}

// Each file gets at most one match, from the first branch that fits. Files no rule would touch are
// left out.
QList<TriageEngine::DryRunMatch> TriageEngine::previewScan(const QStringList& folders) const {
    const AppSettings& settings = m_services.settings;
    const QList<CustomTriageRule> rules = settings.customRules();
    // Either setting is enough, because the dry run does not open the PDF and cannot tell an
    // invoice from another document.
    const bool sortPDFs = settings.autoSortInvoices() || settings.autoSortGeneralPDFs();
    const bool sortMedia = settings.autoSortMedia();
    const bool trashInstallers = settings.autoTrashDMGs();

    QList<DryRunMatch> matches;
    for (const QString& folder : folders) {
        for (const QString& path : visibleFiles(folder)) {
            const QString ext = pathExtension(lastPathComponent(path)).toLower();
            if (ext.isEmpty() || kSkippedExtensions.contains(ext))
                continue;
            // Each match gets a new id, so matches from two scans of the same file never compare
            // equal.
            auto match = [&](const QString& label, const QString& rule) {
                matches.append({QUuid::createUuid(), QUrl::fromLocalFile(path), label, rule});
            };
            // The rule's extension is compared as stored, unlike in the pipeline.
            const auto rule = std::find_if(rules.cbegin(), rules.cend(), [&](const CustomTriageRule& r) {
                // The first enabled rule in stored order wins. The file's extension is lower case
                // here, so a rule stored as "PDF" finds nothing.
                return r.isEnabled && r.fileExtension == ext;
            });
            // Custom rules come before the built-in ones, so a PDF with its own rule shows that
            // rule's folder even when PDF sorting is on. The label is just the last part of the
            // destination path.
            if (rule != rules.cend())
                match(lastPathComponent(rule->destinationPath), rule->name);
            else if (ext == QLatin1String("pdf") && sortPDFs)
                match(QStringLiteral("Documents"), QStringLiteral("Auto-file PDF"));
            else if (sortMedia && kDryRunImageExtensions.contains(ext))
                match(QStringLiteral("Pictures"), QStringLiteral("Auto-sort Image"));
            else if (sortMedia && kDryRunVideoExtensions.contains(ext))
                match(QStringLiteral("Movies"), QStringLiteral("Auto-sort Video"));
            else if (trashInstallers && installerExtensions.contains(ext))
                match(QStringLiteral("Trash"), QStringLiteral("Clean Installer"));
        }
    }
    return matches;
}

} // namespace kelvane
