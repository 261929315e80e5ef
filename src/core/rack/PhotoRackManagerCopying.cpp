// What carries an item out of the rack: the pasteboard, text recognition and markup write-back.
#include "core/rack/PhotoRackManager.h"
#include "core/settings/AppSettings.h"
#include "core/settings/NotificationHelper.h"
#include "platform/ImageFiles.h"
#include "platform/Pasteboard.h"
#include "platform/StandardFolders.h"
#include "platform/TextRecognizer.h"

#include <QFutureWatcher>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>

namespace kelvane {

namespace {

const RackAnimation kWriteBackSpring = RackAnimation::spring(0.24, 0.75);

QString plural(qsizetype count) {
    return count == 1 ? QString() : QStringLiteral("s");
}

} // namespace

QString PhotoRackManager::exportFolder() const {
    return RackPhotoItem::exportFolderIn(m_env.folders);
}

QFuture<ExportedFile> PhotoRackManager::exportFile(const RackPhotoItem& item, bool asJPEG, bool stripEXIF) {
    const QString folder = exportFolder();
    const qint64 maxLetters = m_env.settings.rackCopiedTextMaxLetters();
    ++m_pending;
    return QtConcurrent::run(&m_pictureQueue, [this, item, asJPEG, stripEXIF, folder, maxLetters] {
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
    // The whole picture is read off the main thread. It lands only onto the clipboard it was asked
    // over: whatever was copied meanwhile, here or in another program, is newer.
    const qint64 asked = m_env.pasteboard.changeCount();
    const quint64 ticket = ++m_imageCopyTicket;
    ordered([this, item] { return fullPicture(item); },
            [this, item, body, asked, ticket](const WholePicture& picture) {
                if (ticket != m_imageCopyTicket || m_env.pasteboard.changeCount() != asked)
                    return;
                if (!picture.ok()) {
                    reportFailure(QStringLiteral("Copy Failed"), picture.failure);
                    return;
                }
                PasteboardContents contents;
                contents.image = picture.image;
                if (item.hasFile())
                    contents.fileUrls = {item.url};
                writePasteboard(contents);
                m_env.notifications.sendNotification(QStringLiteral("Copied from Rack 👔"), body);
            });
}

void PhotoRackManager::copyFilesToClipboard(const QList<QUrl>& urls) {
    if (urls.isEmpty())
        return;
    PasteboardContents contents;
    contents.fileUrls = urls;
    if (urls.size() == 1)
        contents.image = loadImageFile(urls[0].toLocalFile());
    writePasteboard(contents);
    m_env.notifications.sendNotification(
        QStringLiteral("Copied to Clipboard 📋"),
        QStringLiteral("%1 item%2 ready to paste.").arg(urls.size()).arg(plural(urls.size())));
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
    watcher->setFuture(QtConcurrent::run(QThreadPool::globalInstance(), [&recognizer, item, maxLetters] {
        const WholePicture picture = item.fullPicture(maxLetters);
        if (!picture.ok())
            return std::optional(RecognizedText{{}, picture.failure});
        return std::optional(recognizer.recognize(picture.image));
    }));
}

void PhotoRackManager::updateImage(const QUuid& id, MarkupWriteBack::Drawing draw,
                                   std::function<void(const QString& failure)> done) {
    const qsizetype index = indexOfItem(id);
    if (index < 0) {
        done(QStringLiteral("The screenshot is no longer on the rack."));
        return;
    }
    const RackPhotoItem item = m_items[index];
    const QString folder = exportFolder();
    const int side = m_displaySide;
    // After the copies asked before it, so that none of them hands out a picture half-way.
    ordered([item, draw, folder, side] { return MarkupWriteBack::write(item, draw, folder, side); },
            [this, done](const MarkupWriteBack::Result& written) {
                if (written.url)
                    pointAtMarkup(written);
                done(written.failure);
            });
}

void PhotoRackManager::pointAtMarkup(const MarkupWriteBack::Result& written) {
    const qsizetype index = indexOfItem(written.id);
    if (index < 0)
        return;
    // What was written is the whole picture from now on.
    QList<RackPhotoItem> items = m_items;
    RackPhotoItem& changed = items[index];
    ++changed.revision;
    changed.url = *written.url;
    changed.isFileIcon = false;
    changed.image = written.display;
    changed.pixelSize = written.pixelSize;
    changed.contentRect = written.contentRect;
    animated(kWriteBackSpring, [&] { setItems(items); });
}

void PhotoRackManager::copyPlainText(const QString& text) {
    writePasteboard({{}, {}, text});
}

} // namespace kelvane
