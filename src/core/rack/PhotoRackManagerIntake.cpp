// How new items reach the rack: the pasteboard poll, the screenshots found at start, new
// screenshot files, drops.
#include "core/common/AppEvents.h"
#include "core/rack/OpaqueCrop.h"
#include "core/rack/PhotoRackManager.h"
#include "core/rack/RackLimits.h"
#include "core/settings/AppSettings.h"
#include "platform/FileIcons.h"
#include "platform/FrontmostApplication.h"
#include "platform/ImageFiles.h"
#include "platform/Pasteboard.h"
#include "platform/ScreenshotLocations.h"
#include "platform/StandardFolders.h"

#include <QDir>
#include <QFileInfo>
#include <QMimeData>

#include <algorithm>

namespace kelvane {

namespace {

constexpr int kDroppedIconSize = 256;

const QStringList kScreenshotExtensions = {QStringLiteral("png"), QStringLiteral("jpg"),
                                           QStringLiteral("jpeg"), QStringLiteral("webp")};
const QStringList kScreenshotWords = {QStringLiteral("screenshot"), QStringLiteral("scherm"),
                                      QStringLiteral("capture")};
const QStringList kImageDragTypes = {QStringLiteral("image/tiff"), QStringLiteral("image/png"),
                                     QStringLiteral("application/x-qt-image"), QStringLiteral("image/jpeg"),
                                     QStringLiteral("image/heic")};

// An item for a file, its picture decoded on the caller's thread: null when the file is no image.
RackPhotoItem fileItem(const QUrl& fileUrl) {
    RackPhotoItem item;
    item.url = fileUrl;
    item.image = croppedToOpaqueContent(loadImageFile(fileUrl.toLocalFile()));
    item.name = QFileInfo(fileUrl.toLocalFile()).fileName();
    return item;
}

} // namespace

void PhotoRackManager::checkClipboardForScreenshot() {
    Pasteboard& pasteboard = m_env.pasteboard;
    const qint64 count = pasteboard.changeCount();
    if (count == m_lastClipboardChangeCount)
        return;
    m_lastClipboardChangeCount = count;
    // Files copied in a file manager, and a screenshot copied together with its file, are not
    // hung a second time.
    if (!pasteboard.fileUrls().isEmpty())
        return;
    const QImage image = pasteboard.image();
    if (!image.isNull()) {
        RackPhotoItem item;
        item.id = QUuid::createUuid();
        item.image = croppedToOpaqueContent(image);
        item.name = QStringLiteral("Clipboard screenshot");
        item.date = now();
        item.sourceApp = m_env.frontmost.localizedName();
        hangAtFront(item);
        postAutoPopIfWanted();
        return;
    }
    if (!m_env.settings.hangCopiedTextOnRack())
        return;
    if (const auto text = pasteboard.text())
        addCopiedText(*text);
}

void PhotoRackManager::loadRecentScreenshots() {
    const StandardFolders& folders = m_env.folders;
    QStringList scan;
    auto addFolder = [&scan](const QString& folder) {
        const QString clean = QDir::cleanPath(folder);
        if (!scan.contains(clean))
            scan.append(clean);
    };
    for (const QString& folder : {folders.desktop(), folders.pictures()}) {
        if (folders.isUsable(folder))
            addFolder(folder);
    }
    for (const auto& location : {m_env.screenshots.location(), m_env.screenshots.locationLast()}) {
        if (!location || location->isEmpty())
            continue;
        const QString path = folders.expandingTilde(*location);
        if (QFileInfo(path).isDir())
            addFolder(path);
    }

    QList<QFileInfo> candidates;
    for (const QString& folder : scan) {
        const QFileInfoList entries =
            QDir(folder).entryInfoList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
        for (const QFileInfo& entry : entries) {
            const QString name = entry.fileName().toLower();
            if (!kScreenshotExtensions.contains(entry.suffix().toLower()))
                continue;
            if (std::any_of(kScreenshotWords.begin(), kScreenshotWords.end(),
                            [&name](const QString& word) { return name.contains(word); }))
                candidates.append(entry);
        }
    }
    std::stable_sort(candidates.begin(), candidates.end(), [](const QFileInfo& a, const QFileInfo& b) {
        const QDateTime da = a.lastModified(), db = b.lastModified();
        if (!db.isValid())
            return da.isValid();
        return da.isValid() && da > db;
    });
    const qint64 limit = std::max<qint64>(m_env.settings.rackMaxHangers(), 1);
    if (candidates.size() > limit)
        candidates.resize(static_cast<qsizetype>(limit));

    for (const QFileInfo& file : candidates) {
        const QString path = file.absoluteFilePath();
        const bool hung = std::any_of(m_items.begin(), m_items.end(), [&path](const RackPhotoItem& item) {
            return item.hasFile() && item.filePath() == path;
        });
        if (hung)
            continue;
        RackPhotoItem item = fileItem(QUrl::fromLocalFile(path));
        if (item.image.isNull())
            continue;
        item.id = QUuid::createUuid();
        item.date = file.lastModified().isValid() ? file.lastModified() : now();
        m_items.append(item);
    }
}

void PhotoRackManager::rehangFile(const RackPhotoItem& item) {
    const QString path = item.filePath();
    rehang(item, [&path](const RackPhotoItem& existing) {
        return existing.hasFile() && existing.filePath() == path;
    });
}

void PhotoRackManager::addPhoto(const QUrl& fileUrl) {
    RackPhotoItem item = fileItem(fileUrl);
    if (item.image.isNull())
        return;
    item.sourceApp = m_env.frontmost.localizedName();
    QMetaObject::invokeMethod(
        this,
        [this, item]() mutable {
            item.id = QUuid::createUuid();
            item.date = now();
            rehangFile(item);
            postAutoPopIfWanted();
        },
        Qt::QueuedConnection);
}

void PhotoRackManager::addDroppedItem(const QUrl& fileUrl) {
    RackPhotoItem item = fileItem(fileUrl);
    item.sourceApp = m_env.frontmost.localizedName();
    QMetaObject::invokeMethod(
        this,
        [this, item]() mutable {
            // Every file can hang: one that is no image shows its icon.
            if (item.image.isNull())
                item.image = fileIconImage(item.filePath(), kDroppedIconSize);
            item.id = QUuid::createUuid();
            item.date = now();
            rehangFile(item);
        },
        Qt::QueuedConnection);
}

void PhotoRackManager::addDroppedImage(const QImage& image, const QString& name) {
    RackPhotoItem item;
    item.image = croppedToOpaqueContent(image);
    item.name = name;
    QMetaObject::invokeMethod(
        this,
        [this, item]() mutable {
            item.id = QUuid::createUuid();
            item.date = now();
            hangAtFront(item);
        },
        Qt::QueuedConnection);
}

bool PhotoRackManager::handlePasteboardDrop(const QMimeData& data) {
    const QList<QUrl> files = MimeContents::fileUrls(data);
    if (!files.isEmpty()) {
        for (const QUrl& file : files)
            addDroppedItem(file);
        return true;
    }
    const QImage image = MimeContents::image(data);
    if (!image.isNull()) {
        addDroppedImage(image, QStringLiteral("Dropped Image"));
        return true;
    }
    return false;
}

QStringList PhotoRackManager::acceptedDragTypes() {
    return QStringList{QStringLiteral("text/uri-list")} + kImageDragTypes;
}

bool PhotoRackManager::canAcceptPasteboard(const QMimeData& data) const {
    if (!MimeContents::fileUrls(data).isEmpty())
        return true;
    const QStringList formats = data.formats();
    if (std::any_of(kImageDragTypes.begin(), kImageDragTypes.end(),
                    [&formats](const QString& type) { return formats.contains(type); }))
        return true;
    return data.hasImage();
}

} // namespace kelvane
