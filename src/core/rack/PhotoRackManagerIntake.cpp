// How new items reach the rack: the pasteboard poll, the screenshots found at start, new
// screenshot files, drops.
#include "core/common/AppEvents.h"
#include "core/common/ConsoleLine.h"
#include "core/common/NewOutputFile.h"
#include "core/rack/PhotoRackManager.h"
#include "core/rack/RackLimits.h"
#include "core/settings/AppSettings.h"
#include "platform/Clock.h"
#include "platform/DragOffers.h"
#include "platform/FileIcons.h"
#include "platform/FileOps.h"
#include "platform/FrontmostApplication.h"
#include "platform/ImageFiles.h"
#include "platform/Pasteboard.h"
#include "platform/ScreenshotLocations.h"
#include "platform/StandardFolders.h"
#include "platform/StoreFile.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMimeData>
#include <QTemporaryDir>

#include <algorithm>

namespace kelvane {

namespace {

constexpr int kDroppedIconSize = 256;

const QStringList kScreenshotExtensions = {QStringLiteral("png"), QStringLiteral("jpg"),
                                           QStringLiteral("jpeg"), QStringLiteral("webp")};
// A word may stand anywhere in the lowercased name, and the extension must fit as well:
// "Screenshot 1.PNG" is found, "holiday.png" is not.
const QStringList kScreenshotWords = {QStringLiteral("screenshot"), QStringLiteral("scherm"),
                                      QStringLiteral("capture")};

// An item for a file whose picture was read.
RackPhotoItem fileItem(const QUrl& fileUrl, const RackPicture::Loaded& loaded) {
    // Id, date and source app stay unset; the hang steps of the callers fill them in.
    RackPhotoItem item;
    item.url = fileUrl;
    item.image = loaded.display;
    item.pixelSize = loaded.pixelSize;
    item.contentRect = loaded.contentRect;
    item.name = QFileInfo(fileUrl.toLocalFile()).fileName();
    return item;
}

// Local files that are really there, in order: a stale or remote URL is nothing to hang.
QList<QUrl> existingFileUrls(const QMimeData& data) {
    QList<QUrl> files = MimeContents::fileUrls(data);
    // A folder passes too, since exists() does not ask for a regular file.
    files.removeIf([](const QUrl& url) { return !QFileInfo::exists(url.toLocalFile()); });
    return files;
}

} // namespace

// The print of a picture's pixels within its opaque content: ARGB32 whatever the format it was
// decoded in, as a copy and its file may decode in different ones. Hashed a band of rows at a time
// so that no converted copy of the whole picture is made.
PhotoRackManager::PixelPrint PhotoRackManager::pixelPrint(const QImage& picture,
                                                          const RackPicture::Loaded& loaded) {
    // Limits the converted copy: at 3840 pixels wide, a band takes 64 * 3840 * 4 = 983,040 bytes.
    constexpr int kBandRows = 64;
    const QImage content = RackPicture::content(picture, loaded.contentRect);
    QCryptographicHash hash(QCryptographicHash::Blake2b_256);
    // Counts the visible pixels only, not the stride of the image, so padding at the end of a row
    // cannot make equal pictures differ.
    const qsizetype rowBytes = qsizetype(content.width()) * 4;
    const bool direct = content.format() == QImage::Format_ARGB32;
    // A height of 150 gives bands starting at 0, 64 and 128, with 64, 64 and 22 rows.
    for (int top = 0; top < content.height(); top += kBandRows) {
        const int rows = std::min(kBandRows, content.height() - top);
        const QImage band =
            direct ? content
                   : content.copy(0, top, content.width(), rows).convertToFormat(QImage::Format_ARGB32);
        // A picture already in ARGB32 is read in place, so rows count from the top of the content;
        // a converted band starts again at row 0.
        const int first = direct ? top : 0;
        for (int y = first; y < first + rows; ++y)
            hash.addData(QByteArrayView(reinterpret_cast<const char*>(band.constScanLine(y)), rowBytes));
    }
    // The size belongs to the print because the hash sees one run of bytes: 2 x 8 and 4 x 4 pixels
    // of one colour hash alike.
    return {content.size(), hash.result()};
}

// Splits an intake into reading and hanging. The read step runs off the main thread, so callers
// copy what it needs into its captures and leave the manager's members to the hang step.
void PhotoRackManager::intake(std::function<std::optional<IntakeRead>()> read,
                              std::function<void(IntakeRead)> hang, std::function<void()> after) {
    ordered(std::move(read),
            [hang = std::move(hang), after = std::move(after)](const std::optional<IntakeRead>& read) {
                if (read)
                    hang(*read);
                // Runs whether or not the read gave a picture, so a caller waiting for it is also
                // told about a failure.
                if (after)
                    after();
            });
}

// Pairs the two forms in which one capture can arrive, the desktop's copy and the file, in either
// order. A match is used up: each recorded picture pairs with one arrival at most.
std::optional<PhotoRackManager::RecentPicture> PhotoRackManager::takeSameCapture(const PixelPrint& print,
                                                                                 bool copied, double at) {
    // Outdated entries go first, so none of them can match below. The age is measured between the
    // times the intakes were asked for, so slow decoding does not break a pair.
    m_recentPictures.removeIf(
        [at](const RecentPicture& recent) { return at - recent.at > kSameCaptureSeconds; });
    const auto same =
        std::find_if(m_recentPictures.begin(), m_recentPictures.end(), [&](const RecentPicture& recent) {
            // Only the opposite kind matches: copying the same picture twice hangs it twice.
            return recent.copied != copied && recent.print == print;
        });
    if (same == m_recentPictures.end())
        return std::nullopt;
    // Copied out before erase() invalidates the iterator.
    const RecentPicture taken = *same;
    m_recentPictures.erase(same);
    return taken;
}

// Hangs a picture that has no file of its own, keeping it as a PNG in the store. A caller passes
// either a decoded image or encoded bytes; the bytes are used only when the image is null.
void PhotoRackManager::intakeImage(const QImage& image, const QByteArray& encoded, const QString& name,
                                   bool fromPasteboard) {
    const int side = m_displaySide;
    // A store of its own for the read step, which therefore needs no access to m_store.
    const RackStore store(m_store.folder());
    const QDateTime date = now();
    const double askedAt = m_env.clock.monotonicSeconds();
    // Asked now, as another application may be in front by the time the picture is decoded.
    const auto sourceApp = fromPasteboard ? m_env.frontmost.localizedName() : std::nullopt;
    intake(
        [image, encoded, side, store, fromPasteboard]() -> std::optional<IntakeRead> {
            const QImage picture = image.isNull() ? decodeImage(encoded) : image;
            if (picture.isNull())
                return std::nullopt;
            IntakeRead read;
            RackPhotoItem& item = read.item;
            // The id is needed this early because the path of the asset is derived from it.
            item.id = QUuid::createUuid();
            const RackPicture::Loaded loaded = RackPicture::fromPicture(picture, side);
            item.image = loaded.display;
            item.pixelSize = loaded.pixelSize;
            // Only pasteboard pictures take part in the pairing of captures; a dropped image gets
            // no print and always hangs.
            if (fromPasteboard)
                read.print = pixelPrint(picture, loaded);
            // The asset holds the content alone: it is read whole from now on.
            item.assetPath = store.assetPath(item.id);
            const QByteArray png =
                RackPhotoItem::encodedData(RackPicture::content(picture, loaded.contentRect), QStringLiteral("png"));
            // The checks run in order, so nothing is written unless the encoding and the folder
            // succeeded. A failure is only logged: the item still hangs with the picture in
            // memory.
            if (png.isEmpty() || !StoreFile::ensurePrivateFolder(QFileInfo(item.assetPath).path()) ||
                !StoreFile::write(item.assetPath, png))
                printLine(QStringLiteral("Rack: could not keep the picture in ") + item.assetPath);
            return read;
        },
        [this, name, date, askedAt, sourceApp, fromPasteboard](IntakeRead read) {
            RackPhotoItem& item = read.item;
            if (read.print) {
                // The desktop's copy of a capture just hung is that capture: its asset goes, as the
                // item never hangs.
                if (takeSameCapture(*read.print, true, askedAt)) {
                    QFile::remove(item.assetPath);
                    return;
                }
                // Remembered with its id, so that addPhoto can replace this item if the file of
                // the same capture follows.
                m_recentPictures.append({item.id, *read.print, askedAt, true});
            }
            item.name = name;
            // A copied picture is dated when the copy was noticed, a dropped one when it hangs.
            item.date = fromPasteboard ? date : now();
            item.sourceApp = sourceApp;
            hangAtFront(item);
            if (fromPasteboard)
                postAutoPopIfWanted();
        });
}

void PhotoRackManager::checkClipboardForScreenshot() {
    Pasteboard& pasteboard = m_env.pasteboard;
    const qint64 count = pasteboard.changeCount();
    if (count == m_lastClipboardChangeCount)
        return;
    // Stored before any of the exits below, so content that is passed over is not looked at again
    // until the pasteboard changes.
    m_lastClipboardChangeCount = count;
    // Files copied in a file manager, and a screenshot copied together with its file, are not
    // hung a second time.
    if (!pasteboard.fileUrls().isEmpty())
        return;
    // The copied bytes are decoded off the main thread; only a picture in memory already is taken
    // as it is.
    const QByteArray encoded = pasteboard.imageBytes();
    const QImage image = encoded.isEmpty() ? pasteboard.image() : QImage();
    if (!encoded.isEmpty() || !image.isNull()) {
        intakeImage(image, encoded, QStringLiteral("Clipboard screenshot"), true);
        return;
    }
    // Text comes last: content that also offers a picture hangs as the picture alone.
    if (!m_env.settings.hangCopiedTextOnRack())
        return;
    if (const auto text = pasteboard.text())
        addCopiedText(*text);
}

// Gathers the folders, filters their files by name, keeps the newest up to the rack's limit and
// appends them as items without pictures.
void PhotoRackManager::loadRecentScreenshots() {
    const StandardFolders& folders = m_env.folders;
    QStringList scan;
    auto addFolder = [&scan](const QString& folder) {
        // Cleaned so that "/a/b/" and "/a/b" count as one folder; scanned twice, its files would
        // take up two places each under the limit.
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
        // Hidden files are listed as well, so a screenshot whose name starts with a dot is found.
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
    // Newest first, with files lacking a valid date at the end. Two such files compare as equal,
    // which keeps the ordering consistent as the sort requires.
    std::stable_sort(candidates.begin(), candidates.end(), [](const QFileInfo& a, const QFileInfo& b) {
        const QDateTime da = a.lastModified(), db = b.lastModified();
        if (!db.isValid())
            return da.isValid();
        return da.isValid() && da > db;
    });
    // At least one, even if the setting is zero or negative.
    const qint64 limit = std::max<qint64>(m_env.settings.rackMaxHangers(), 1);
    if (candidates.size() > limit)
        candidates.resize(static_cast<qsizetype>(limit));

    // The limit was applied before this loop, so files already hung or unreadable are not made up
    // for: with a limit of 5 and 2 of them hung, at most 3 are added.
    for (const QFileInfo& file : candidates) {
        const QString path = file.absoluteFilePath();
        const bool hung = std::any_of(m_items.begin(), m_items.end(), [&path](const RackPhotoItem& item) {
            return item.hasFile() && item.filePath() == path;
        });
        if (hung)
            continue;
        // Only the header is read here; the picture follows off the main thread.
        const std::optional<QSize> size = imageFileSize(path);
        if (!size)
            continue;
        RackPhotoItem item;
        item.id = QUuid::createUuid();
        item.url = QUrl::fromLocalFile(path);
        item.name = file.fileName();
        item.pixelSize = *size;
        item.date = file.lastModified().isValid() ? file.lastModified() : now();
        // Neither image nor contentRect is known yet, only the size from the header; the id is
        // noted for that reason.
        m_unscanned.insert(item.id);
        // Added to the list directly and not through setItems, so this method itself announces no
        // change.
        m_items.append(item);
    }
}

// Items from the same path count as the same file, whatever their ids.
void PhotoRackManager::rehangFile(const RackPhotoItem& item) {
    const QString path = item.filePath();
    rehang(item, [&path](const RackPhotoItem& existing) {
        return existing.hasFile() && existing.filePath() == path;
    });
}

// Hangs a new screenshot file, in place of an item from the same path or of the desktop's copy of
// the same capture. The hung callback also runs when the file could not be read.
void PhotoRackManager::addPhoto(const QUrl& fileUrl, const QImage& decoded, std::function<void()> hung) {
    const int side = m_displaySide;
    const double askedAt = m_env.clock.monotonicSeconds();
    const auto sourceApp = m_env.frontmost.localizedName();
    intake(
        [fileUrl, decoded, side]() -> std::optional<IntakeRead> {
            // Whole, for the print of its pixels.
            const QImage picture = decoded.isNull() ? loadImageFile(fileUrl.toLocalFile()) : decoded;
            if (picture.isNull())
                return std::nullopt;
            const RackPicture::Loaded loaded = RackPicture::fromPicture(picture, side);
            // The print is always set here; the hang step dereferences it without a check.
            return IntakeRead{fileItem(fileUrl, loaded), pixelPrint(picture, loaded)};
        },
        [this, askedAt, sourceApp](IntakeRead read) {
            RackPhotoItem& item = read.item;
            item.id = QUuid::createUuid();
            item.date = now();
            item.sourceApp = sourceApp;
            // The desktop copied the capture before its file came: the copy's item makes way for it.
            const auto copy = takeSameCapture(*read.print, false, askedAt);
            // Recorded only while unpaired, so that a copy arriving later is recognised in
            // intakeImage. Once a pair is found, neither half stays in the list.
            if (!copy)
                m_recentPictures.append({item.id, *read.print, askedAt, false});
            const QString path = item.filePath();
            // Both cases can hold at once, for two different items: an older one from this path
            // and the copy.
            rehang(item, [&path, &copy](const RackPhotoItem& existing) {
                return (existing.hasFile() && existing.filePath() == path) ||
                       (copy && existing.id == copy->id);
            });
            postAutoPopIfWanted();
        },
        std::move(hung));
}

// Unlike addPhoto, this makes no print, so a dropped file is never paired with a copied picture.
void PhotoRackManager::addDroppedItem(const QUrl& fileUrl) {
    const int side = m_displaySide;
    const auto sourceApp = m_env.frontmost.localizedName();
    intake(
        [fileUrl, side]() -> std::optional<IntakeRead> {
            if (const auto loaded = RackPicture::fromFile(fileUrl.toLocalFile(), side))
                return IntakeRead{fileItem(fileUrl, *loaded), std::nullopt};
            RackPhotoItem item;
            item.url = fileUrl;
            item.name = QFileInfo(fileUrl.toLocalFile()).fileName();
            // The read step only marks a file that gave no picture; the icon itself is fetched in
            // the hang step.
            item.isFileIcon = true;
            return IntakeRead{item, std::nullopt};
        },
        [this, sourceApp](IntakeRead read) {
            RackPhotoItem& item = read.item;
            // Every file can hang: one that is no image shows its icon.
            if (item.isFileIcon)
                item.image = fileIconImage(item.filePath(), kDroppedIconSize);
            item.id = QUuid::createUuid();
            item.date = now();
            item.sourceApp = sourceApp;
            rehangFile(item);
        });
}

void PhotoRackManager::addDroppedImage(const QImage& image, const QString& name) {
    if (!image.isNull())
        intakeImage(image, {}, name, false);
}

bool PhotoRackManager::addDroppedImage(const QMimeData& data) {
    const QByteArray encoded = MimeContents::encodedImage(data);
    const QImage image = encoded.isEmpty() ? MimeContents::image(data) : QImage();
    if (encoded.isEmpty() && image.isNull())
        return false;
    intakeImage(image, encoded, QStringLiteral("Dropped Image"), false);
    return true;
}

// Tries the sources in a fixed order: existing files, a promised file, then image data. Files win,
// so a drag carrying both a file and its picture hangs once, as the file.
bool PhotoRackManager::handlePasteboardDrop(const QMimeData& data) {
    const QList<QUrl> files = existingFileUrls(data);
    for (const QUrl& file : files)
        addDroppedItem(file);
    if (!files.isEmpty())
        return true;
    // A promise that is not taken up falls through to the image data, which the same drag may
    // carry.
    if (DragOffers::isFilePromise(data) && receivePromisedFile(data))
        return true;
    return addDroppedImage(data);
}

// Covers the same three sources as handlePasteboardDrop, but only looks at what is offered. A
// promise is accepted here unasked, so the drop itself may still come to nothing.
bool PhotoRackManager::canAcceptPasteboard(const QMimeData& data) {
    return !existingFileUrls(data).isEmpty() || DragOffers::isFilePromise(data) || MimeContents::hasImage(data);
}

QString PhotoRackManager::promisedFilesFolder() const {
    return m_env.folders.cache() + QStringLiteral("/Pindle/PindleRackDrops");
}

// Asks the program to deliver into a fresh staging folder and returns before the file has to be
// there; landPromisedFile does the rest. True means the drop is dealt with, so no image data is
// tried after it.
bool PhotoRackManager::receivePromisedFile(const QMimeData& data) {
    if (!m_env.dragOffers)
        return false;
    // The program writes into an empty folder of its own, so it never writes over a file.
    StoreFile::ensurePrivateFolder(promisedFilesFolder());
    QTemporaryDir made(promisedFilesFolder() + QStringLiteral("/.incoming-XXXXXX"));
    if (!made.isValid())
        return true; // fails as silently as a delivery the program fails
    // Otherwise the folder would be deleted when this function returns, while the program may
    // still be writing. From here on landPromisedFile removes it, or the branch below if nothing
    // was asked.
    made.setAutoRemove(false);
    const QString staging = made.path();
    const bool asked = m_env.dragOffers->receivePromisedFile(
        data, staging, this, [this, staging](const QString& file) { landPromisedFile(staging, file); });
    if (!asked)
        QDir(staging).removeRecursively();
    return asked;
}

// An empty file name stands for a failed delivery: nothing hangs, but the staging folder still
// goes.
void PhotoRackManager::landPromisedFile(const QString& staging, const QString& file) {
    std::optional<QString> landed;
    if (!file.isEmpty()) {
        const QString wanted = promisedFilesFolder() + QLatin1Char('/') + QFileInfo(file).fileName();
        // Moved out of the staging folder before that is deleted. A taken name leads to further
        // attempts with numbered names, so an earlier drop of the same name keeps its file.
        landed = moveToFreeName(FileOps::system(), file,
                                [&wanted](int attempt) { return numberedPath(wanted, attempt); });
    }
    // Whatever a failed program left there was written at our request into our own folder.
    QDir(staging).removeRecursively();
    if (landed)
        addDroppedItem(QUrl::fromLocalFile(*landed));
}

} // namespace kelvane
