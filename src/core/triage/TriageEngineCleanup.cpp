// The duplicate and installer steps of the triage engine.
#include "core/common/ConsoleLine.h"
#include "core/common/PathNames.h"
#include "core/common/ProcessPools.h"
#include "core/settings/AppSettings.h"
#include "core/settings/NotificationHelper.h"
#include "core/triage/TriageEngine.h"
#include "platform/FileOps.h"
#include "platform/InstalledApplications.h"
#include "platform/MountedVolumes.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QThreadPool>

namespace kelvane {

namespace {

// The lazy first group leaves one copy suffix to the alternatives: "report (1)", "report-copy" and
// "report 2" all capture "report". A bare number needs white space before it, so "report2" does
// not match. Just the last suffix goes: "report copy 2" captures "report copy".
const QRegularExpression& originalNamePattern() {
    static const QRegularExpression re(QStringLiteral("^(.*?)(?:[ _-]?\\(\\d+\\)|[ _-]?copy|\\s+\\d+)$"),
                                       QRegularExpression::CaseInsensitiveOption |
                                           QRegularExpression::UseUnicodePropertiesOption);
    return re;
}

// Spaces and tabs only, not line breaks.
QString trimSpaces(const QString& text) {
    // The tab needs its own test because Unicode counts it as a control character, not a space
    // separator. No-break spaces are separators and are trimmed too.
    auto isSpace = [](QChar c) { return c == QLatin1Char('\t') || c.category() == QChar::Separator_Space; };
    qsizetype start = 0;
    qsizetype end = text.size();
    while (start < end && isSpace(text.at(start)))
        ++start;
    while (end > start && isSpace(text.at(end - 1)))
        --end;
    return text.mid(start, end - start);
}

// Same size is not enough: a copy-named file is a duplicate only with the original's bytes.
bool haveSameContents(const QString& a, const QString& b) {
    const QFileInfo infoA(a);
    const QFileInfo infoB(b);
    // A missing item or a folder is never equal to anything, and files of different size are told
    // apart without reading them.
    if (!infoA.isFile() || !infoB.isFile() || infoA.size() != infoB.size())
        return false;
    QFile fileA(a);
    QFile fileB(b);
    if (!fileA.open(QIODevice::ReadOnly) || !fileB.open(QIODevice::ReadOnly))
        return false;
    constexpr qint64 kChunk = 1 << 16;
    // Compares 64 KiB at a time, so large files are not loaded whole. Two empty files skip the
    // loop and count as identical.
    while (!fileA.atEnd() || !fileB.atEnd()) {
        const QByteArray chunkA = fileA.read(kChunk);
        const QByteArray chunkB = fileB.read(kChunk);
        if (chunkA != chunkB)
            return false;
        if (chunkA.isEmpty())
            break;
    }
    return true;
}

QString applicationNameFor(const QString& installerName) {
    QString name = deletingPathExtension(installerName);
    // The hyphenated form goes first; otherwise "Foo-Installer.dmg" would leave "Foo-" instead of
    // "Foo". A file named just "Installer.dmg" leaves an empty name.
    name.remove(QStringLiteral("-Installer"), Qt::CaseInsensitive);
    name.remove(QStringLiteral("Installer"), Qt::CaseInsensitive);
    return name.trimmed();
}

} // namespace

// Judges by name and folder alone: "report (1).pdf" points to "report.pdf" beside it. The caller
// must still compare the contents before acting on the answer.
std::optional<QString> TriageEngine::detectOriginalFile(const QString& path) const {
    const QString name = lastPathComponent(path);
    const QRegularExpressionMatch m = originalNamePattern().match(deletingPathExtension(name));
    if (!m.hasMatch() || !m.hasCaptured(1))
        return std::nullopt;
    // The pattern takes one separator at most, so "report  (1)" with two spaces captures "report "
    // and needs trimming to find the original.
    const QString candidate = trimSpaces(m.captured(1));
    // A name that is nothing but a suffix, such as "copy.txt", has no original.
    if (candidate.isEmpty())
        return std::nullopt;
    // The extension is the file's own, so a copied PDF is never paired with a text file of the
    // same base name.
    const QString original = QFileInfo(path).absolutePath() + QLatin1Char('/') + candidate +
                             QLatin1Char('.') + pathExtension(name);
    if (!itemExists(original) || QFileInfo(path).absoluteFilePath() == QFileInfo(original).absoluteFilePath())
        return std::nullopt;
    return original;
}

// The name is tested first because it is cheap; the bytes are read only when an original exists.
// The copy goes to the Trash and the original is not touched. A failed move leaves no record and
// sends no notification.
std::optional<TriageAction> TriageEngine::duplicateStep(const QString& path, const QString& name) {
    const auto original = detectOriginalFile(path);
    if (!original || !haveSameContents(path, *original))
        return std::nullopt;
    const auto trashed = m_services.fileOps.moveToTrash(path);
    if (!trashed)
        return std::nullopt;
    emit fileMoved(path, *trashed);
    const QString originalName = lastPathComponent(*original);
    TriageAction action = record(path, trashed, FileCategory::duplicate,
                                 QStringLiteral("Trashed duplicate file. Kept original '") + originalName +
                                     QStringLiteral("'."));
    announce(QStringLiteral("Duplicate Cleaned ♻️"), QStringLiteral("Removed ") + name +
                                                             QStringLiteral(" (identical to ") +
                                                             originalName + QStringLiteral(")."));
    return action;
}

std::optional<TriageAction> TriageEngine::installerStep(const QString& path, const QString& name,
                                                        const QString& ext,
                                                        std::optional<ManualTriageMode> mode) {
    const QString application = applicationNameFor(name);
    // While the application is missing, an automatic run leaves the file in place and records an
    // action without a destination, which the caller receives like any other. A manual run returns
    // nothing.
    if (!m_services.applications.isInstalled(application)) {
        if (mode)
            return std::nullopt;
        return record(path, std::nullopt, FileCategory::installer,
                      QStringLiteral("Installer detected. Will auto-trash once ") + application +
                          QStringLiteral(".app is in Applications."));
    }

    const auto trashed = m_services.fileOps.moveToTrash(path);
    if (!trashed) {
        printLine(QStringLiteral("Could not trash dmg: ") + path);
        return std::nullopt;
    }
    emit fileMoved(path, *trashed);
    // Reached only after the file is in the Trash, so a failed move leaves the volume mounted. A
    // manual dmgs run unmounts whatever the setting says; an automatic run asks the setting.
    if (ext == QLatin1String("dmg") &&
        (mode == ManualTriageMode::dmgs || (!mode && m_services.settings.autoUnmountDMGs())))
        unmountMountedVolume(application);

    TriageAction action = record(path, trashed, FileCategory::installer,
                                 QStringLiteral("Ejected volume & moved installer to Trash because ") +
                                     application + QStringLiteral(".app is installed."));
    announce(QStringLiteral("Installer Cleaned & Ejected 🗑️"),
             name + QStringLiteral(" unmounted and moved to Trash."));
    return action;
}

void TriageEngine::unmountMountedVolume(const QString& applicationName) {
    // Every string contains the empty string, so an empty name would match every mounted disk
    // image.
    if (applicationName.isEmpty())
        return;
    MountedVolumes& volumes = m_services.volumes;
    for (const MountedVolume& volume : volumes.list()) {
        // Only the installer's own disk image: never an external disk that happens to share a name.
        if (!volume.isDiskImage || volume.name.isEmpty())
            continue;
        // Either name may be the longer one: volume "Foo 1.2" fits application "Foo", and volume
        // "Foo" fits "Foo 1.2".
        if (!volume.name.contains(applicationName, Qt::CaseInsensitive) &&
            !applicationName.contains(volume.name, Qt::CaseInsensitive))
            continue;
        // Detaching runs on the pool, so the filing does not wait for it or learn its outcome. The
        // volume is copied into the task because the list ends with this loop; `volumes` is a
        // reference and must outlive the task.
        startOnPool(*QThreadPool::globalInstance(), [&volumes, volume] { volumes.detach(volume); });
    }
}

} // namespace kelvane
