#include "core/triage/ScreenshotCopyService.h"

#include "core/common/PathNames.h"
#include "core/common/ProcessPools.h"
#include "core/rack/PhotoRackManager.h"
#include "core/settings/AppSettings.h"
#include "platform/Clock.h"
#include "platform/FileOps.h"
#include "platform/ImageFiles.h"
#include "platform/ScreenCaptureMarks.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QPointer>
#include <QThread>

namespace kelvane {

namespace {

QString standardized(const QString& path) {
    return QDir::cleanPath(path);
}

// Folders are compared in one form: the nearest existing folder with links resolved, and the part
// below it that does not exist yet as written. A folder made after launch under a linked Pictures
// folder then still matches the folder of its first file.
QString resolvedFolder(const QString& folder) {
    QString existing = standardized(folder);
    QString rest;
    while (true) {
        const QString canonical = QFileInfo(existing).canonicalFilePath();
        if (!canonical.isEmpty())
            return canonical == QLatin1String("/") && !rest.isEmpty() ? rest : canonical + rest;
        const QString parent = parentPath(existing);
        if (parent == existing)
            return standardized(folder);
        rest.prepend(QLatin1Char('/') + lastPathComponent(existing));
        existing = parent;
    }
}

} // namespace

const QStringList ScreenshotCopyService::imageExtensions = {
    QStringLiteral("png"),  QStringLiteral("jpg"),  QStringLiteral("jpeg"),
    QStringLiteral("heic"), QStringLiteral("tiff"), QStringLiteral("webp"),
};

ScreenshotCopyService::Services ScreenshotCopyService::Services::system() {
    return {Clock::system(), FileOps::system(), ScreenCaptureMarks::system()};
}

ScreenshotCopyService::ScreenshotCopyService(const QStringList& directories, const QDateTime& startedAt,
                                             CopyFunction copy, const Services& services, int passIntervalMs)
    : m_startedAt(startedAt),
      m_copy(copy ? std::move(copy)
                  : CopyFunction([](const Capture& capture, std::function<void()> handBack) {
                        handleCapturedScreenshot(capture, std::move(handBack));
                    })),
      m_services(services), m_passIntervalMs(passIntervalMs), m_mainContext(std::make_unique<QObject>()) {
    for (const QString& directory : directories)
        m_directories.insert(resolvedFolder(standardized(directory)));
    m_queue.setObjectName(QStringLiteral("com.pindle.screenshot-copy"));
    // Concurrent: a failing check sleeps between passes for up to about two seconds.
    m_queue.setMaxThreadCount(32);
    if (QCoreApplication::instance())
        m_mainContext->moveToThread(QCoreApplication::instance()->thread());
}

ScreenshotCopyService::~ScreenshotCopyService() {
    // Copies still queued for the main thread are dropped with their context; running checks end.
    waitForPool(m_queue);
    m_mainContext.reset();
    waitForPool(m_queue);
}

bool ScreenshotCopyService::consider(const QString& path, bool isNewFile, std::function<void()> completion) {
    const QString location = standardized(path);
    if (!imageExtensions.contains(pathExtension(lastPathComponent(location)).toLower()))
        return false;
    if (!m_directories.contains(resolvedFolder(parentPath(location))))
        return false;
    {
        QMutexLocker lock(&m_lock);
        if (m_pending.contains(location))
            return true; // the running check hands it back
        if (!isNewFile)
            return false;
        m_pending.insert(location);
    }
    startOnPool(m_queue, [this, location, completion = std::move(completion)] { check(location, completion); });
    return true;
}

void ScreenshotCopyService::check(const QString& path, const std::function<void()>& completion) {
    for (int pass = 1; pass <= kMaxPasses; ++pass) {
        if (pass > 1)
            QThread::msleep(static_cast<unsigned long>(m_passIntervalMs));
        const QDateTime now = m_services.clock.now();

        const QFileInfo info(path);
        if (info.isSymLink() || !info.isFile())
            continue;
        const QDateTime created = m_services.fileOps.creationDate(path);
        if (!created.isValid() || created < m_startedAt)
            continue;
        const qint64 age = created.msecsTo(now);
        if (age < 0 || age > kFreshForMs)
            continue;
        if (!m_services.marks.isNotQuarantined(path) || !m_services.marks.hasScreenshotAttribute(path))
            continue;

        bool alreadyCopied = false;
        {
            QMutexLocker lock(&m_lock);
            m_copied.removeIf(
                [&](const auto& entry) { return entry.value().msecsTo(now) >= kRememberCopiedMs; });
            alreadyCopied = m_copied.value(path) == created;
        }
        if (alreadyCopied) {
            finish(path, completion);
            return;
        }

        // Read once: the copy is made from these, whatever filing does with the file afterwards.
        const std::optional<QByteArray> bytes = readRegularFile(path, kMaxImageFileBytes);
        const QImage image = bytes ? decodeImage(*bytes) : QImage();
        if (image.isNull())
            continue;
        {
            QMutexLocker lock(&m_lock);
            m_copied.insert(path, created);
        }
        postTo(m_mainContext.get(), [this, capture = Capture{path, *bytes, image}, completion] {
            // The service may be gone by the time the copy is done with the file.
            auto handBack = [this, context = QPointer<QObject>(m_mainContext.get()), path = capture.path,
                             completion] {
                if (context)
                    startOnPool(m_queue, [this, path, completion] { finish(path, completion); });
            };
            m_copy(capture, std::move(handBack));
        });
        return;
    }
    finish(path, completion);
}

void ScreenshotCopyService::finish(const QString& path, const std::function<void()>& completion) {
    if (completion)
        completion();
    QMutexLocker lock(&m_lock);
    m_pending.remove(path);
}

void ScreenshotCopyService::handleCapturedScreenshot(const Capture& capture, std::function<void()> handBack) {
    handleCapturedScreenshot(capture, std::move(handBack), PhotoRackManager::shared(), AppSettings::shared());
}

void ScreenshotCopyService::handleCapturedScreenshot(const Capture& capture, std::function<void()> handBack,
                                                     PhotoRackManager& rack, const AppSettings& settings) {
    const QUrl url = QUrl::fromLocalFile(capture.path);
    const bool copy = settings.autoCopyLastImageToClipboard();
    // The rack takes the picture decoded here rather than reading the file again.
    rack.addPhoto(url, capture.image, copy ? std::function<void()>() : handBack);
    // Copied as the rack's own copies are: PNG bytes made once off the main thread, which every
    // paste is served; the rack's poll skips it because it carries a file. The copy lands after
    // the item hangs, in the order asked.
    if (copy)
        rack.copyScreenshot(url, capture.bytes, capture.image, handBack);
}

} // namespace kelvane
