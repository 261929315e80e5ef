// The format wheel's conversions of rack items and of dropped files.
#include "core/common/JobRunner.h"
#include "core/common/PathNames.h"
#include "core/conversion/FileConversion.h"
#include "core/conversion/FormatWheelState.h"
#include "core/conversion/ImageEncoder.h"
#include "core/conversion/OutputNaming.h"
#include "core/rack/PhotoRackManager.h"
#include "core/rack/RackPicture.h"
#include "core/settings/AppSettings.h"
#include "core/settings/NotificationHelper.h"
#include "platform/FileOps.h"
#include "platform/Pasteboard.h"
#include "platform/StandardFolders.h"

namespace kelvane {

namespace {

QString plural(qsizetype count) {
    return count == 1 ? QString() : QStringLiteral("s");
}

QList<QUrl> fileUrls(const QStringList& paths) {
    QList<QUrl> urls;
    for (const QString& path : paths)
        urls.append(QUrl::fromLocalFile(path));
    return urls;
}

// The base name of a rack item's output: its file's (or else its own) name without up to two
// extensions, "Converted" when nothing is left.
QString itemBaseName(const RackPhotoItem& item) {
    const QString first = item.hasFile() ? deletingPathExtension(lastPathComponent(item.filePath())) : item.name;
    const qsizetype dot = first.lastIndexOf(QLatin1Char('.'));
    const QString base = dot < 0 ? first : first.left(dot);
    return base.isEmpty() ? QStringLiteral("Converted") : base;
}

} // namespace

void PhotoRackManager::filesChanged() {
    if (m_filesChanged)
        m_filesChanged();
}

void PhotoRackManager::convertFiles(const QList<QUrl>& files, const QString& wanted) {
    const QString target = FormatWheelState::canonicalExt(wanted);
    QStringList paths;
    for (const QUrl& url : files)
        paths.append(url.toLocalFile());
    const ConversionTools tools = m_conversionTools;
    FileOps& fileOps = tools.files ? *tools.files : FileOps::system();
    if (target == QLatin1String("trash")) {
        for (const QString& path : paths)
            fileOps.moveToTrash(path);
        filesChanged();
        return;
    }
    // One drop after the other, each file of a drop in turn; copies go their own way, never
    // behind a conversion that may run for minutes.
    if (target == QLatin1String("duplicate")) {
        JobRunner::shared().start(
            kFileDuplicateJob, this,
            [&fileOps, paths](JobControl& control) {
                FileConversion::duplicate(fileOps, paths, &control.cancelFlag());
            },
            [this] { filesChanged(); });
        return;
    }
    JobRunner::shared().start(
        kFileConversionJob, this,
        [tools, paths, target](JobControl& control) {
            // Quitting stops the conversion between files and steps and keeps it from committing.
            ConversionTools jobTools = tools;
            jobTools.cancelled = [&control] { return control.isCancelled(); };
            return FileConversion(jobTools).run(paths, target);
        },
        [this, target, dropped = int(paths.size())](const FileConversionResult& result) {
            finishFileConversion(result, dropped, target);
        });
}

void PhotoRackManager::finishFileConversion(const FileConversionResult& result, int dropped,
                                            const QString& target) {
    const QString upper = target.toUpper();
    const QStringList& outputs = result.outputs;
    // What the counts alone would hide follows them.
    const QString notices =
        result.notices.isEmpty() ? QString() : QLatin1Char(' ') + result.notices.join(QLatin1Char(' '));
    if (!outputs.isEmpty()) {
        writePasteboard({{}, fileUrls(outputs), std::nullopt});
        const bool unzip = target == QLatin1String("unzip");
        if (result.failures == 0) {
            m_env.notifications.sendNotification(
                unzip ? QStringLiteral("Extracted Archive ✓") : QStringLiteral("Converted to ") + upper + QStringLiteral(" ✓"),
                QStringLiteral("%1 item%2 saved & copied.").arg(outputs.size()).arg(plural(outputs.size())));
        } else {
            // Some files failed: say so instead of announcing a full success.
            m_env.notifications.sendNotification(unzip ? QStringLiteral("Extracted Archives")
                                                       : QStringLiteral("Converted to ") + upper,
                                                 QStringLiteral("%1 of %2 items converted, saved & copied.")
                                                         .arg(outputs.size())
                                                         .arg(result.attempted()) +
                                                     notices);
        }
        filesChanged();
    } else if (result.failed()) {
        m_env.notifications.sendNotification(
            QStringLiteral("Conversion to ") + upper + QStringLiteral(" failed"),
            QStringLiteral("Could not convert selected file%1 to %2.").arg(plural(dropped), upper) + notices);
    }
    emit fileConversionFinished();
}

void PhotoRackManager::convertItems(const QList<RackPhotoItem>& items, const QString& wanted) {
    // Items being marked up are converted as the saves leave them, once those have written.
    afterMarkupSaves(items, [this, target = FormatWheelState::canonicalExt(wanted)](
                                const QList<RackPhotoItem>& saved) { startItemConversion(saved, target); });
}

void PhotoRackManager::startItemConversion(const QList<RackPhotoItem>& items, const QString& target) {
    const ConversionTools tools = m_conversionTools;
    const QString desktop = m_env.folders.desktop();
    const qint64 maxLetters = m_env.settings.rackCopiedTextMaxLetters();
    const int side = m_displaySide;
    // Reading and encoding (HEIC and WebP above all) run off the UI thread; the items follow on it.
    JobRunner::shared().start(
        QStringLiteral("rack-conversion"), this,
        [items, target, tools, desktop, maxLetters, side](JobControl& control) {
            FileOps& fileOps = tools.files ? *tools.files : FileOps::system();
            ItemConversion done;
            for (const RackPhotoItem& item : items) {
                if (control.isCancelled())
                    break;
                if (item.copiedText)
                    continue;
                const WholePicture picture = item.fullPicture(maxLetters);
                if (!picture.ok()) {
                    done.unread.append(picture.failure);
                    continue;
                }
                const QString source = item.hasFile() ? item.filePath() : QString();
                const auto bytes = encodeImage(picture.image, target, source, tools);
                if (!bytes)
                    continue;
                const QString folder = item.hasFile() ? parentPath(item.filePath()) : desktop;
                const auto path = writeOutputBytes(fileOps, folder, itemBaseName(item), target, *bytes);
                if (!path)
                    continue;
                ConvertedItem converted{item.id, item.revision, *path, false, std::nullopt};
                // Encoded from the item's whole file, the new file has its margins too: its content
                // is found in it as in any new file.
                converted.fromWholeFile = !item.contentRect.isNull() && encodesSourceFile(target, source);
                if (converted.fromWholeFile)
                    converted.picture = RackPicture::fromFile(*path, side);
                done.written.append(converted);
            }
            return done;
        },
        [this, target](const ItemConversion& done) { finishItemConversion(done, target); });
}

void PhotoRackManager::finishItemConversion(const ItemConversion& done, const QString& target) {
    const QString upper = target.toUpper();
    // A picture that could not be read whole is said, never passed over as a success.
    const QString unread = done.unread.join(QLatin1Char(' '));
    if (done.written.isEmpty()) {
        if (!done.unread.isEmpty())
            m_env.notifications.sendNotification(QStringLiteral("Conversion to ") + upper + QStringLiteral(" failed"),
                                                 unread);
        return;
    }
    QStringList outputs;
    for (const ConvertedItem& converted : done.written) {
        outputs.append(converted.path);
        if (target == QLatin1String("pdf"))
            continue;
        // The item now stands for the new file; its old file stays where it is. An item that
        // changed since it was read (a markup save landed or was asked, its file moved) shows
        // other pixels than the new file holds: it stays as it is.
        if (markupRevision(converted.id) != converted.revision)
            continue;
        // One change: an item's file only shows as changed together with its revision.
        QList<RackPhotoItem> current = m_items;
        const auto it = current.begin() + indexOfItem(converted.id);
        it->url = QUrl::fromLocalFile(converted.path);
        it->isFileIcon = false;
        ++it->revision;
        if (!converted.fromWholeFile) {
            // The new file holds the picture's content alone.
            it->contentRect = QRect();
        } else if (converted.picture) {
            // The item keeps the picture it shows; one not read yet is read from the new file.
            if (it->image.isNull())
                it->image = converted.picture->display;
            it->pixelSize = converted.picture->pixelSize;
            it->contentRect = converted.picture->contentRect;
            m_unscanned.remove(converted.id);
        }
        // Else the new file, unreadable here, holds the old one's pixels: it is cut the same way.
        setItems(current);
    }
    // An item converted before its picture was read reads it from the new file.
    loadPictures();
    writePasteboard({{}, fileUrls(outputs), std::nullopt});
    const QString saved = QStringLiteral("%1 file%2 saved & copied to clipboard.").arg(outputs.size()).arg(plural(outputs.size()));
    if (done.unread.isEmpty())
        m_env.notifications.sendNotification(QStringLiteral("Converted to ") + upper + QStringLiteral(" ✓"), saved);
    else
        m_env.notifications.sendNotification(QStringLiteral("Converted to ") + upper, saved + QLatin1Char(' ') + unread);
}

} // namespace kelvane
