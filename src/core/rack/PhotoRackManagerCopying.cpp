// What carries an item out of the rack: the pasteboard, text recognition and markup write-back.
#include "core/rack/PhotoRackManager.h"

#include "core/common/ProcessPools.h"
#include "core/settings/AppSettings.h"
#include "core/settings/NotificationHelper.h"
#include "platform/ImageFiles.h"
#include "platform/Pasteboard.h"
#include "platform/StandardFolders.h"
#include "platform/TextRecognizer.h"

#include <QFutureWatcher>
#include <QThreadPool>

namespace kelvane {

namespace {

const RackAnimation kWriteBackSpring = RackAnimation::spring(0.24, 0.75);

QString plural(qsizetype count) {
    return count == 1 ? QString() : QStringLiteral("s");
}

// The picture of an image file as the clipboard serves it, encoded once: a PNG file's own bytes,
// else its picture encoded as PNG; empty when the file holds no picture that can be read.
QByteArray clipboardPng(const QString& path) {
    const std::optional<QByteArray> bytes = readRegularFile(path, kMaxImageFileBytes);
    if (!bytes)
        return {};
    const QImage picture = decodeImage(*bytes);
    if (picture.isNull())
        return {};
    // The reader turned it upright; a PNG carries no turn of its own.
    if (bytes->startsWith("\x89PNG\r\n\x1a\n"))
        return *bytes;
    return RackPhotoItem::encodedData(picture, QStringLiteral("png"));
}

} // namespace

QString PhotoRackManager::exportFolder() const {
    return RackPhotoItem::exportFolderIn(m_env.folders);
}

QFuture<ExportedFile> PhotoRackManager::exportFile(const RackPhotoItem& item, bool asJPEG, bool stripEXIF) {
    const QString folder = exportFolder();
    const qint64 maxLetters = m_env.settings.rackCopiedTextMaxLetters();
    ++m_pending;
    return runOnPool(m_pictureQueue, [this, item, asJPEG, stripEXIF, folder, maxLetters] {
        ExportedFile file = item.exportFile(asJPEG, stripEXIF, folder, maxLetters);
        postTo(this, [this] { workDone(); });
        return file;
    });
}

void PhotoRackManager::reportFailure(const QString& title, const QString& failure) {
    m_env.notifications.sendNotification(title, failure);
}

void PhotoRackManager::writePasteboard(const PasteboardContents& contents) {
    m_lastClipboardChangeCount = m_env.pasteboard.write(contents);
}

void PhotoRackManager::copyToClipboard(const RackPhotoItem& item) {
    const QString body = item.name + QStringLiteral(" ready to paste!");
    if (item.copiedText) {
        writePasteboard({{}, {}, *item.copiedText});
        m_env.notifications.sendNotification(QStringLiteral("Copied Text 📋"), body);
        return;
    }
    // The whole picture is read and encoded off the main thread, once: pastes are served those
    // bytes. It lands only onto the clipboard it was asked over: whatever was copied meanwhile,
    // here or in another program, is newer.
    const qint64 asked = m_env.pasteboard.changeCount();
    const quint64 ticket = ++m_imageCopyTicket;
    ordered(
        [this, item] {
            const WholePicture picture = fullPicture(item);
            if (!picture.ok())
                return std::pair(QByteArray(), picture.failure);
            const QByteArray png = RackPhotoItem::encodedData(picture.image, QStringLiteral("png"));
            return std::pair(png, png.isEmpty() ? QStringLiteral("%1 could not be encoded.").arg(item.name)
                                                : QString());
        },
        [this, item, body, asked, ticket](const std::pair<QByteArray, QString>& encoded) {
            if (ticket != m_imageCopyTicket || m_env.pasteboard.changeCount() != asked)
                return;
            if (encoded.first.isEmpty()) {
                reportFailure(QStringLiteral("Copy Failed"), encoded.second);
                return;
            }
            PasteboardContents contents;
            contents.png = encoded.first;
            if (item.hasFile())
                contents.fileUrls = {item.url};
            writePasteboard(contents);
            m_env.notifications.sendNotification(QStringLiteral("Copied from Rack 👔"), body);
        });
}

void PhotoRackManager::copyFilesToClipboard(const QList<QUrl>& urls) {
    if (urls.isEmpty())
        return;
    // One file's picture goes in front of it, read and encoded off the main thread; the copy then
    // lands, with its notice, only onto the clipboard it was asked over.
    const qint64 asked = m_env.pasteboard.changeCount();
    const quint64 ticket = ++m_imageCopyTicket;
    const auto land = [this, urls, asked, ticket](const QByteArray& png) {
        if (ticket != m_imageCopyTicket || m_env.pasteboard.changeCount() != asked)
            return;
        PasteboardContents contents;
        contents.fileUrls = urls;
        contents.png = png;
        writePasteboard(contents);
        m_env.notifications.sendNotification(
            QStringLiteral("Copied to Clipboard 📋"),
            QStringLiteral("%1 item%2 ready to paste.").arg(urls.size()).arg(plural(urls.size())));
    };
    if (urls.size() == 1)
        ordered([path = urls[0].toLocalFile()] { return clipboardPng(path); }, land);
    else
        land({});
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
    TextRecognizer& recognizer = m_env.recognizer;
    const qint64 maxLetters = m_env.settings.rackCopiedTextMaxLetters();
    auto* watcher = new QFutureWatcher<std::optional<RecognizedText>>(this);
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
    watcher->setFuture(runOnPool(*QThreadPool::globalInstance(), [&recognizer, item, maxLetters] {
        const WholePicture picture = item.fullPicture(maxLetters);
        if (!picture.ok())
            return std::optional(RecognizedText{{}, picture.failure});
        return std::optional(recognizer.recognize(picture.image));
    }));
}

int PhotoRackManager::markupRevision(const QUuid& id) const {
    const qsizetype index = indexOfItem(id);
    if (index < 0)
        return -1;
    const auto saves = m_markupSaves.constFind(id);
    return m_items[index].revision + (saves == m_markupSaves.cend() ? 0 : saves->first);
}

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
                refused.id = chain->item.id;
                refused.failure = QStringLiteral("The markup saved before could not be written into %1.")
                                      .arg(chain->item.name);
                return refused;
            }
            MarkupWriteBack::Result written = MarkupWriteBack::write(chain->item, draw, folder, side);
            if (written.url)
                chain->item = MarkupWriteBack::withResult(chain->item, written);
            else
                chain->broken = true;
            return written;
        },
        [this, done](const MarkupWriteBack::Result& written) {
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
    if (index < 0)
        return;
    QList<RackPhotoItem> items = m_items;
    items[index] = MarkupWriteBack::withResult(items[index], written);
    animated(kWriteBackSpring, [&] { setItems(items); });
}

void PhotoRackManager::copyPlainText(const QString& text) {
    writePasteboard({{}, {}, text});
}

} // namespace kelvane
