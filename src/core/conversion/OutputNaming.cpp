/*
 * Turns a source path and an extension into output names, and writes files under the first free
 * one. outputCandidate() builds the names for uniqueOutputURL(), the writeOutput functions and
 * StagedOutput::commit(), so they number them alike. A StagedOutput is built first, then filled at
 * path(), then committed. Its folder is also listed in a process-wide set guarded by a mutex;
 * commit() and removeAbandoned() both take that lock, so a quit cannot delete a folder during the
 * move out of it.
 */
#include "core/conversion/OutputNaming.h"

#include "core/common/PathNames.h"
#include "platform/ExitDeadline.h"
#include "platform/FileOps.h"
#include "platform/InFlightTemporary.h"

#include <QDir>
#include <QFile>
#include <QMutex>
#include <QSet>
#include <QTemporaryDir>

namespace kelvane {

namespace {

constexpr int kMaxNameAttempts = 10000;

QString adjustedBase(const QString& baseName, const QString& ext) {
    QString base = baseName;
    // The test ignores case, but the rest of the base keeps its spelling: "Backup.TAR" for
    // "tar.gz" is cut to "Backup" and ends up as "Backup.tar.gz", not "Backup.TAR.tar.gz".
    if (ext == QLatin1String("tar.gz") && base.toLower().endsWith(QLatin1String(".tar")))
        base.chop(4);
    return base.isEmpty() ? QStringLiteral("Converted") : base;
}

// The staging folders that exist now.
class LiveStagingFolders {
public:
    void add(const QString& path) {
        QMutexLocker lock(&m_mutex);
        m_paths.insert(path);
    }
    void remove(const QString& path) {
        QMutexLocker lock(&m_mutex);
        m_paths.remove(path);
    }
    // Runs `move` unless the folder was abandoned meanwhile; never while removeAll() runs.
    std::optional<QString> commitFrom(const QString& path,
                                      const std::function<std::optional<QString>()>& move) {
        // The lock stays held through the move itself. If it were released after the check,
        // removeAll() could delete the folder while its content is being moved out.
        QMutexLocker lock(&m_mutex);
        if (!m_paths.contains(path))
            return std::nullopt;
        return move();
    }
    void removeAll() {
        // A commit stuck on a dead mount holds the lock: past the quit's deadline the program ends.
        if (!m_mutex.tryLock(ExitDeadline::waitMs()))
            ExitDeadline::endNow();
        for (const QString& path : std::as_const(m_paths))
            QDir(path).removeRecursively();
        // With the set empty, a later commitFrom() finds no path and returns nothing, which is how
        // an abandoned output stays uncommitted.
        m_paths.clear();
        m_mutex.unlock();
    }

private:
    QMutex m_mutex;
    QSet<QString> m_paths;
};

// Never destroyed: a conversion may still end on a worker thread while the process exits.
LiveStagingFolders& liveStagingFolders() {
    static auto* folders = new LiveStagingFolders;
    return *folders;
}

} // namespace

OutputName OutputName::of(const QString& sourcePath) {
    QString path = sourcePath;
    // "/a/b//" is cut to "/a/b" before it is split. The size check keeps the root "/" from
    // becoming empty.
    while (path.size() > 1 && path.endsWith(QLatin1Char('/')))
        path.chop(1);
    return {parentPath(path), deletingPathExtension(lastPathComponent(path))};
}

QString outputCandidate(const QString& baseDir, const QString& baseName, const QString& ext, int attempt) {
    QString name = adjustedBase(baseName, ext);
    // The number goes before the extension: base "photo", extension "png" and attempt 2 give
    // "photo_2.png".
    if (attempt > 0)
        name += QLatin1Char('_') + QString::number(attempt);
    if (!ext.isEmpty())
        name += QLatin1Char('.') + ext;
    return QDir(baseDir).filePath(name);
}

QString uniqueOutputURL(const QString& baseDir, const QString& baseName, const QString& ext) {
    for (int attempt = 0;; ++attempt) {
        const QString candidate = outputCandidate(baseDir, baseName, ext, attempt);
        if (!itemExists(candidate))
            return candidate;
    }
}

std::optional<QString> writeOutputFile(FileOps& files, const QString& baseDir, const QString& baseName,
                                       const QString& ext, const std::function<QString(QFile&)>& fill) {
    return writeNewFile(
        files, fill, [&](int attempt) { return outputCandidate(baseDir, baseName, ext, attempt); },
        kMaxNameAttempts);
}

std::optional<QString> writeOutputBytes(FileOps& files, const QString& baseDir, const QString& baseName,
                                        const QString& ext, const QByteArray& bytes) {
    return writeOutputFile(files, baseDir, baseName, ext, [&bytes](QFile& file) {
        // A short write, as on a full disk, counts as a failure and hands back the file's error
        // text.
        return file.write(bytes) == bytes.size() ? QString() : file.errorString();
    });
}

StagedOutput::StagedOutput(const ConversionTools& tools, const QString& baseDir, const QString& baseName,
                           const QString& ext)
    : m_tools(tools), m_baseDir(baseDir), m_baseName(baseName), m_ext(ext),
      m_staging(std::make_unique<QTemporaryDir>(QDir(baseDir).filePath(QStringLiteral(".kelvane-XXXXXX")))) {
    // Without a valid folder nothing is registered and m_path stays empty, so check isValid()
    // before writing to path().
    if (m_staging->isValid()) {
        liveStagingFolders().add(m_staging->path());
        m_inFlight = std::make_unique<InFlightTemporary>(m_staging->path());
        m_path = QDir(m_staging->path()).filePath(lastPathComponent(outputCandidate(baseDir, baseName, ext, 0)));
    }
}

StagedOutput::~StagedOutput() {
    // Only the registration ends here. The folder itself goes when m_staging is destroyed, after
    // this body has run.
    if (m_staging->isValid())
        liveStagingFolders().remove(m_staging->path());
}

void StagedOutput::removeAbandoned() {
    liveStagingFolders().removeAll();
}

bool StagedOutput::isValid() const {
    return m_staging->isValid();
}

std::optional<QString> StagedOutput::commit() {
    if (!isValid() || m_tools.isCancelled())
        return std::nullopt;
    return liveStagingFolders().commitFrom(m_staging->path(), [this]() -> std::optional<QString> {
        if (!itemExists(m_path))
            return std::nullopt;
        return placeOwnTemporaryAtFreeName(
            *m_tools.files, m_path,
            [&](int attempt) { return outputCandidate(m_baseDir, m_baseName, m_ext, attempt); },
            kMaxNameAttempts);
    });
}

} // namespace kelvane
