// What carries an item out of the rack: the pasteboard, text recognition and markup write-back.
#include "core/rack/PhotoRackManager.h"
#include "core/rack/TextSquare.h"
#include "core/settings/AppSettings.h"
#include "core/settings/NotificationHelper.h"
#include "platform/AtomicFile.h"
#include "platform/FileOps.h"
#include "platform/ImageFiles.h"
#include "platform/Pasteboard.h"
#include "platform/StandardFolders.h"
#include "platform/TextRecognizer.h"

#include <QFileInfo>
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
    // The whole picture is read off the main thread; copies land in the order they were asked.
    intake([item] {
        RackPhotoItem picture = item;
        picture.image = item.fullImage();
        return std::optional(picture);
    }, [this, body](const RackPhotoItem& picture) {
        PasteboardContents contents;
        contents.image = picture.image;
        if (picture.hasFile())
            contents.fileUrls = {picture.url};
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
        const QImage picture = item.copiedText ? TextSquare::render(*item.copiedText, maxLetters) : item.fullImage();
        return picture.isNull() ? std::nullopt : std::optional(recognizer.recognize(picture));
    }));
}

std::optional<QUrl> PhotoRackManager::writeBack(const RackPhotoItem& changed, const QImage& picture) {
    const QString path = changed.filePath();
    const QFileInfo file(path);
    // A vanished file is no file: never bring it back at a stale location.
    if (changed.hasFile() && file.isFile()) {
        const QString ext = file.suffix().toLower();
        if (ext == QLatin1String("png") || ext == QLatin1String("jpg") || ext == QLatin1String("jpeg")) {
            const QByteArray bytes = RackPhotoItem::encodedData(picture, ext);
            if (!bytes.isEmpty() && AtomicFile::write(path, bytes))
                return changed.url;
        } else {
            // Other formats are never overwritten with pixels they were not made of: a PNG goes
            // next to them.
            const QString base = file.absolutePath() + QLatin1Char('/') + file.completeBaseName();
            const auto placed = writeNewFile(
                FileOps::system(), RackPhotoItem::encodedData(picture, QStringLiteral("png")),
                [&base](int n) {
                    return n == 0 ? base + QStringLiteral(".png") : base + QStringLiteral("_%1.png").arg(n);
                });
            if (placed)
                return QUrl::fromLocalFile(*placed);
        }
    }
    // No usable file, or writing failed: keep the markup in a fresh export rather than lose it.
    const QString ownExt = changed.hasFile() ? file.suffix().toLower() : QString();
    return changed.exportPicture(picture, ownExt == QLatin1String("jpg") || ownExt == QLatin1String("jpeg"),
                                 exportFolder());
}

bool PhotoRackManager::updateImage(const QUuid& id, const QImage& newImage) {
    const auto it = std::find_if(m_items.cbegin(), m_items.cend(),
                                 [&id](const RackPhotoItem& item) { return item.id == id; });
    if (it == m_items.cend() || newImage.isNull())
        return false;
    const qsizetype index = it - m_items.cbegin();
    RackPhotoItem changed = *it;
    ++changed.revision;
    const auto written = writeBack(changed, newImage);
    if (!written)
        return false;
    // What was written is the whole picture from now on.
    changed.url = *written;
    changed.isFileIcon = false;
    changed.image = RackPicture::fitted(newImage, m_displaySide);
    changed.pixelSize = newImage.size();
    changed.contentRect = QRect();
    QList<RackPhotoItem> items = m_items;
    items[index] = changed;
    animated(kWriteBackSpring, [&] { setItems(items); });
    return true;
}

void PhotoRackManager::copyPlainText(const QString& text) {
    writePasteboard({{}, {}, text});
}

} // namespace kelvane
