// What carries an item out of the rack: the pasteboard, text recognition and markup write-back.
#include "core/rack/PhotoRackManager.h"

#include "core/common/PathNames.h"
#include "core/common/ProcessPools.h"
#include "core/settings/AppSettings.h"
#include "core/settings/NotificationHelper.h"
#include "platform/ImageFiles.h"
#include "platform/Pasteboard.h"
#include "platform/StandardFolders.h"
#include "platform/TextRecognizer.h"

#include <QFutureWatcher>
#include <QThreadPool>

#include <cstdio>

namespace kelvane {

namespace {

const RackAnimation kWriteBackSpring = RackAnimation::spring(0.24, 0.75);

// Both 0 and 2 take the "s"; 1 alone gives "1 item".
QString plural(qsizetype count) {
    return count == 1 ? QString() : QStringLiteral("s");
}

// The picture of an image file's bytes as the clipboard serves it, encoded once: a PNG file's own
// bytes, else its picture (decoded here unless given) encoded as PNG; empty when the bytes hold no
// picture that can be read.
QByteArray clipboardPng(const QByteArray& bytes, QImage picture = {}) {
    // copyScreenshot may hand in a picture it already has; a null one is decoded from the bytes
    // here, so both kinds of caller share the same path.
    if (picture.isNull())
        picture = decodeImage(bytes);
    if (picture.isNull())
        return {};
    // The reader turned it upright; a PNG carries no turn of its own.
    if (bytes.startsWith("\x89PNG\r\n\x1a\n"))
        return bytes;
    // Reached by pictures in other formats, a JPEG for example. Encoding can come back empty too,
    // so an empty result covers both unreadable bytes and a failed encode.
    return RackPhotoItem::encodedData(picture, QStringLiteral("png"));
}

} // namespace

QString PhotoRackManager::exportFolder() const {
    return RackPhotoItem::exportFolderIn(m_env.folders);
}

// The folder and the letter limit are read here, before the job is handed to m_pictureQueue, so
// the job doesn't touch the settings. The lambda's own item parameter hides the outer one: it is
// the item as handed over by readAfterMarkup.
QFuture<ExportedFile> PhotoRackManager::exportFile(const RackPhotoItem& item, bool asJPEG, bool stripEXIF) {
    const QString folder = exportFolder();
    const qint64 maxLetters = m_env.settings.rackCopiedTextMaxLetters();
    // Raised before the job is queued, so the export counts as pending while it still waits behind
    // markup saves.
    ++m_pending;
    return readAfterMarkup(item, m_pictureQueue,
                           [this, asJPEG, stripEXIF, folder, maxLetters](const RackPhotoItem& item) {
                               ExportedFile file = item.exportFile(asJPEG, stripEXIF, folder, maxLetters);
                               // Posted to the manager instead of called directly, because this
                               // lambda runs as a job of m_pictureQueue.
                               postTo(this, [this] { workDone(); });
                               return file;
                           });
}

// Pairs the rack's present copy of the item, or the one passed in when its id has left the rack,
// with the chain of its unfinished markup saves, null if there are none. The chain is shared with
// updateImage's jobs and stays alive through this pointer even after the entry in m_markupSaves is
// erased.
PhotoRackManager::ItemAsSaved PhotoRackManager::asSaved(const RackPhotoItem& item) const {
    const qsizetype index = indexOfItem(item.id);
    const auto saves = m_markupSaves.constFind(item.id);
    return {index < 0 ? item : m_items[index], saves == m_markupSaves.cend() ? nullptr : saves->second};
}

// With no save pending, use runs before this method returns, also for an empty list; with one
// pending it runs later through ordered. Callers must cope with both.
void PhotoRackManager::afterMarkupSaves(const QList<RackPhotoItem>& items,
                                        std::function<void(const QList<RackPhotoItem>&)> use) {
    QList<ItemAsSaved> saved;
    bool saving = false;
    for (const RackPhotoItem& item : items) {
        saved.append(asSaved(item));
        saving |= bool(saved.last().chain);
    }
    // The items are looked up when this runs, not when it is built. Calling item() in the loop
    // above would fix them as they were before the pending saves had written.
    const auto itemsOf = [saved] {
        QList<RackPhotoItem> written;
        for (const ItemAsSaved& one : saved)
            written.append(one.item());
        return written;
    };
    if (saving)
        ordered(itemsOf, std::move(use));
    else
        use(itemsOf());
}

void PhotoRackManager::reportFailure(const QString& title, const QString& failure) {
    m_env.notifications.sendNotification(title, failure);
}

// The count returned by the write is kept as the rack's own latest one, so code here that fills
// the pasteboard has to go through this method.
void PhotoRackManager::writePasteboard(const PasteboardContents& contents) {
    m_lastClipboardChangeCount = m_env.pasteboard.write(contents);
}

// Runs make through ordered, then writes its result if nothing overtook it meanwhile. landed is
// called for a copy that is still current, with its failure if it has one; settled is called in
// either case, so cleanup belongs there and messages belong in landed.
void PhotoRackManager::copyImage(std::function<ImageCopy()> make,
                                 std::function<void(const ImageCopy&)> landed,
                                 std::function<void()> settled) {
    const qint64 asked = m_env.pasteboard.changeCount();
    const quint64 ticket = ++m_imageCopyTicket;
    ordered(std::move(make), [this, asked, ticket, landed = std::move(landed),
                              settled = std::move(settled)](const ImageCopy& copy) {
        // Both checks are needed. Say the count is 7 and copies draw tickets 3 and 4: without the
        // ticket, copy 3 would land and move the count, and the newer copy 4 would then be
        // dropped. The count in turn catches what draws no ticket, such as another application's
        // copy.
        if (ticket == m_imageCopyTicket && m_env.pasteboard.changeCount() == asked) {
            // A failed copy leaves the pasteboard's present contents alone, but landed still hears
            // of it.
            if (copy.failure.isEmpty())
                writePasteboard({{}, copy.fileUrls, std::nullopt, copy.png});
            landed(copy);
        }
        if (settled)
            settled();
    });
}

void PhotoRackManager::copyToClipboard(const RackPhotoItem& item) {
    const QString body = item.name + QStringLiteral(" ready to paste!");
    if (item.copiedText) {
        writePasteboard({{}, {}, *item.copiedText});
        m_env.notifications.sendNotification(QStringLiteral("Copied Text 📋"), body);
        return;
    }
    // The whole picture as the markup saves asked before leave it, with the file they wrote.
    copyImage(
        [this, saved = asSaved(item)] {
            // Asked for inside the job, so that markup saves queued earlier have already updated
            // the chain this reads from.
            const RackPhotoItem item = saved.item();
            const WholePicture picture = fullPicture(item);
            if (!picture.ok())
                return ImageCopy{{}, {}, picture.failure};
            const QByteArray png = RackPhotoItem::encodedData(picture.image, QStringLiteral("png"));
            if (png.isEmpty())
                return ImageCopy{{}, {}, QStringLiteral("%1 could not be encoded.").arg(item.name)};
            // The url comes from the item as saved, so the file offered matches the PNG beside it.
            // An item without a file offers the PNG alone.
            return ImageCopy{png, item.hasFile() ? QList<QUrl>{item.url} : QList<QUrl>{}, {}};
        },
        [this, body](const ImageCopy& copy) {
            if (!copy.failure.isEmpty())
                reportFailure(QStringLiteral("Copy Failed"), copy.failure);
            else
                m_env.notifications.sendNotification(QStringLiteral("Copied from Rack 👔"), body);
        });
}

void PhotoRackManager::copyFilesToClipboard(const QList<QUrl>& urls) {
    if (urls.isEmpty())
        return;
    const auto notify = [this, count = urls.size()] {
        m_env.notifications.sendNotification(
            QStringLiteral("Copied to Clipboard 📋"),
            QStringLiteral("%1 item%2 ready to paste.").arg(count).arg(plural(count)));
    };
    // Only one file's picture goes in front of it.
    if (urls.size() > 1) {
        // A picture copy still being made now holds an older ticket and can't replace these files
        // when it finishes.
        ++m_imageCopyTicket;
        writePasteboard({{}, urls, std::nullopt});
        notify();
        return;
    }
    copyImage(
        [urls] {
            const std::optional<QByteArray> bytes =
                readRegularFile(urls[0].toLocalFile(), kMaxImageFileBytes);
            // A file that can't be read or holds no picture still counts as copied: the PNG is
            // empty, no failure is set, and the url goes out by itself. A text file takes this
            // path.
            return ImageCopy{bytes ? clipboardPng(*bytes) : QByteArray(), urls, {}};
        },
        [notify](const ImageCopy&) { notify(); });
}

// Unlike copyFilesToClipboard, this treats an empty PNG as a failure, so the file's url isn't
// written either. done is passed as settled and therefore runs even when a newer copy has taken
// over.
void PhotoRackManager::copyScreenshot(const QUrl& fileUrl, const QByteArray& fileBytes, const QImage& decoded,
                                      std::function<void()> done) {
    copyImage(
        [fileUrl, fileBytes, decoded] {
            const QByteArray png = clipboardPng(fileBytes, decoded);
            return ImageCopy{
                png,
                {fileUrl},
                png.isEmpty()
                    ? QStringLiteral("%1 could not be encoded.").arg(lastPathComponent(fileUrl.toLocalFile()))
                    : QString()};
        },
        [this, fileUrl](const ImageCopy& copy) {
            const QString path = fileUrl.toLocalFile();
            if (!copy.failure.isEmpty()) {
                std::printf("Failed to copy screenshot to clipboard: %s\n", qPrintable(path));
                return;
            }
            m_env.notifications.sendNotification(QStringLiteral("Screenshot Copied 📋"),
                                                 lastPathComponent(path) +
                                                     QStringLiteral(" copied to clipboard, ready to paste!"));
        },
        std::move(done));
}

void PhotoRackManager::copyFilePath(const RackPhotoItem& item) {
    if (!item.hasFile())
        return;
    const QString path = item.filePath();
    writePasteboard({{}, {}, path});
    m_env.notifications.sendNotification(QStringLiteral("Copied File Path"), path);
}

void PhotoRackManager::ocrTextToClipboard(const RackPhotoItem& item) {
    if (item.image.isNull() && item.picturePath().isEmpty())
        return;
    // Taken by reference into a job on the global thread pool, so the recognizer has to outlive
    // that job. The job doesn't capture the manager.
    TextRecognizer& recognizer = m_env.recognizer;
    const qint64 maxLetters = m_env.settings.rackCopiedTextMaxLetters();
    auto* watcher = new QFutureWatcher<std::optional<RecognizedText>>(this);
    // Connected before setFuture at the end, so a job that finishes at once is not missed.
    connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher, name = item.name] {
        const std::optional<RecognizedText> read = watcher->result();
        watcher->deleteLater();
        // No picture to read: nothing to say.
        if (!read)
            return;
        const RecognizedText& result = *read;
        if (!result.succeeded()) {
            m_env.notifications.sendNotification(QStringLiteral("OCR Failed"), result.error);
            return;
        }
        // Lines holding nothing but blanks trim to an empty text, which is reported as no text
        // found and leaves the pasteboard as it was.
        const QString text = result.lines.join(QLatin1Char('\n')).trimmed();
        if (text.isEmpty()) {
            m_env.notifications.sendNotification(QStringLiteral("No Text Found"),
                                                 QStringLiteral("Could not recognize readable text in ") +
                                                     name + QLatin1Char('.'));
            return;
        }
        const qsizetype lines = result.lines.size();
        writePasteboard({{}, {}, text});
        m_env.notifications.sendNotification(
            QStringLiteral("Copied OCR Text 🔍"),
            QStringLiteral("Extracted %1 line%2 from %3.").arg(lines).arg(plural(lines), name));
    });
    // The whole picture is read where it is recognised, and let go of with the result.
    watcher->setFuture(readAfterMarkup(item, *QThreadPool::globalInstance(),
                                       [&recognizer, maxLetters](const RackPhotoItem& item) {
                                           const WholePicture picture = item.fullPicture(maxLetters);
                                           // An unreadable picture travels back as the result's
                                           // error, for the finished handler to report.
                                           if (!picture.ok())
                                               return std::optional(RecognizedText{{}, picture.failure});
                                           return std::optional(recognizer.recognize(picture.image));
                                       }));
}

// The revision the item will have once its pending saves have landed: at revision 4 with two saves
// waiting this is 6. If one of them fails, the count falls without the item moving on, so a caller
// still holding 6 no longer matches. -1 means the item has left the rack.
int PhotoRackManager::markupRevision(const QUuid& id) const {
    const qsizetype index = indexOfItem(id);
    if (index < 0)
        return -1;
    const auto saves = m_markupSaves.constFind(id);
    return m_items[index].revision + (saves == m_markupSaves.cend() ? 0 : saves->first);
}

// Queues one markup save. The two refusals call done before returning; otherwise done is called
// after the queued write has finished.
void PhotoRackManager::updateImage(const QUuid& id, int revision, MarkupWriteBack::Drawing draw,
                                   std::function<void(const QString& failure)> done) {
    const qsizetype index = indexOfItem(id);
    if (index < 0) {
        done(QStringLiteral("The screenshot is no longer on the rack."));
        return;
    }
    // Marks drawn on another picture than the one the file will hold would miss what they cover.
    if (revision != markupRevision(id)) {
        done(QStringLiteral("%1 changed while it was being marked up.").arg(m_items[index].name));
        return;
    }
    auto& saves = m_markupSaves[id];
    // The first pending save starts a chain from the rack's item. Later ones join it, because the
    // rack doesn't show the earlier result yet and they must draw on top of that.
    if (saves.first++ == 0)
        saves.second = std::make_shared<MarkupChain>(MarkupChain{m_items[index], false});
    const std::shared_ptr<MarkupChain> chain = saves.second;
    const QString folder = exportFolder();
    const int side = m_displaySide;
    // After the copies asked before it, so that none of them hands out a picture half-way.
    ordered(
        [chain, draw, folder, side] {
            if (chain->broken) {
                MarkupWriteBack::Result refused;
                // The completion below finds the entry to count down by this id, so a refused save
                // has to carry it too.
                refused.id = chain->item.id;
                refused.failure = QStringLiteral("The markup saved before could not be written into %1.")
                                      .arg(chain->item.name);
                return refused;
            }
            MarkupWriteBack::Result written = MarkupWriteBack::write(chain->item, draw, folder, side);
            // The next save in the chain, and copies queued after this one, start from the file
            // just written. After a failure the chain stays broken, since later marks were drawn
            // over a picture that no file holds.
            if (written.url)
                chain->item = MarkupWriteBack::withResult(chain->item, written);
            else
                chain->broken = true;
            return written;
        },
        [this, done](const MarkupWriteBack::Result& written) {
            // Counted down for failures as well. At zero the entry goes, broken flag included, so
            // the next save starts a fresh chain from the rack's item.
            if (auto saves = m_markupSaves.find(written.id);
                saves != m_markupSaves.end() && --saves->first == 0)
                m_markupSaves.erase(saves);
            if (written.url)
                pointAtMarkup(written);
            done(written.failure);
        });
}

void PhotoRackManager::pointAtMarkup(const MarkupWriteBack::Result& written) {
    const qsizetype index = indexOfItem(written.id);
    // The item may have been removed while its save ran; the written file then stays without a
    // rack item to update.
    if (index < 0)
        return;
    QList<RackPhotoItem> items = m_items;
    // Applied to the rack's present item, not to the chain's copy, which was taken when the first
    // save was asked.
    items[index] = MarkupWriteBack::withResult(items[index], written);
    animated(kWriteBackSpring, [&] { setItems(items); });
}

void PhotoRackManager::copyPlainText(const QString& text) {
    writePasteboard({{}, {}, text});
}

} // namespace kelvane
