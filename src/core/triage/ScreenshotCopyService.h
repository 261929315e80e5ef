#pragma once

#include <QDateTime>
#include <QHash>
#include <QImage>
#include <QMutex>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QThreadPool>

#include <functional>
#include <memory>

namespace kelvane {

class AppSettings;
class Clock;
class FileOps;
class PhotoRackManager;
class ScreenCaptureMarks;

// Catches screenshots the moment they are written: an image that newly appears directly in one of
// the service's folders is checked until it is a finished, fresh screen capture, handed to `copy`
// on the main thread, and then handed back for filing. Items that never pass are handed back
// after the checks run out.
class ScreenshotCopyService {
public:
    // A verified screenshot as it was read: the file's bytes and its decoded picture.
    struct Capture {
        QString path;
        QByteArray bytes;
        QImage image;
    };
    // What is done on the main thread with a verified screenshot. It calls `handBack`, once and on
    // the main thread, when it no longer needs the file where it is; the file then goes on to filing.
    using CopyFunction = std::function<void(const Capture& capture, std::function<void()> handBack)>;

    struct Services {
        const Clock& clock;
        const FileOps& fileOps; // creation dates
        const ScreenCaptureMarks& marks;

        static Services system();
    };

    static const QStringList imageExtensions;
    static constexpr int kMaxPasses = 20;
    static constexpr int kPassIntervalMs = 100;
    static constexpr qint64 kFreshForMs = 10'000;
    static constexpr qint64 kRememberCopiedMs = 60'000;

    // No `copy` means handleCapturedScreenshot. `passIntervalMs` is the pause between two checks
    // of one item.
    ScreenshotCopyService(const QStringList& directories, const QDateTime& startedAt, CopyFunction copy = {},
                          const Services& services = Services::system(),
                          int passIntervalMs = kPassIntervalMs);
    ~ScreenshotCopyService();

    ScreenshotCopyService(const ScreenshotCopyService&) = delete;
    ScreenshotCopyService& operator=(const ScreenshotCopyService&) = delete;

    // Offers a watcher event. True: the service has taken the item and calls `completion` exactly
    // once, on its own queue, when done. False: the caller must file the item itself at once.
    // `isNewFile` is true for a creation or a rename. Never blocks beyond the lock.
    bool consider(const QString& path, bool isNewFile, std::function<void()> completion);

    // The default copy (main thread): hangs the screenshot on the rack and, when the setting asks
    // for it, has the rack put the picture together with its file on the pasteboard and say so,
    // both from what was read. The file is handed back once it hangs and the copy landed, so that
    // the rack follows a move of it by a rule.
    static void handleCapturedScreenshot(const Capture& capture, std::function<void()> handBack);
    static void handleCapturedScreenshot(const Capture& capture, std::function<void()> handBack,
                                         PhotoRackManager& rack, const AppSettings& settings);

private:
    void check(const QString& path, const std::function<void()>& completion);
    void finish(const QString& path, const std::function<void()>& completion);

    QSet<QString> m_directories; // standardised, links resolved
    const QDateTime m_startedAt;
    const CopyFunction m_copy;
    const Services m_services;
    const int m_passIntervalMs;
    QThreadPool m_queue;
    std::unique_ptr<QObject> m_mainContext; // dies with the service, dropping queued copies

    QMutex m_lock; // guards m_pending and m_copied only
    QSet<QString> m_pending;
    QHash<QString, QDateTime> m_copied; // creation date of each file when it was copied
};

} // namespace kelvane
