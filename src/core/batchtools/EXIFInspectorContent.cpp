/*
 * Picks the file an inspector reads and the files a strip works on, keeps metadata readings, and
 * turns a reading into labelled display texts. `inspectedPath` yields a path,
 * `EXIFInspectorCache::info` turns a path into a `FileEXIFInfo`, and `EXIFInspectorContent::from`
 * builds the texts from that value without reading the file again. Only the cache holds state; the
 * other functions depend on their arguments alone.
 */
#include "core/batchtools/EXIFInspectorContent.h"

#include "core/batchtools/BatchDateModalState.h"
#include "core/explorer/list/RowCells.h"

#include <QFileInfo>

#include <algorithm>

namespace kelvane {

namespace {
QString dateOrNone(const std::optional<QDateTime>& date) {
    return date ? BatchDates::formatDate(*date) : QStringLiteral("None");
}
} // namespace

EXIFInspectorContent EXIFInspectorContent::from(const FileEXIFInfo& info) {
    EXIFInspectorContent content;
    content.fileName = QFileInfo(info.url).fileName();
    // Both sides are needed: with one missing, the text stays empty.
    if (info.pixelWidth && info.pixelHeight)
        content.dimensions = QStringLiteral("%1 \u00d7 %2").arg(*info.pixelWidth).arg(*info.pixelHeight);
    content.sizeText = fileSizeText(info.fileSize);

    // Aperture and focal length alone do not make a camera section.
    if (info.cameraMake || info.cameraModel || info.lensModel || info.iso || info.exposureTime) {
        QString camera;
        if (info.cameraMake && info.cameraModel)
            camera = *info.cameraMake + QLatin1Char(' ') + *info.cameraModel;
        else
            camera = info.cameraMake ? *info.cameraMake : info.cameraModel.value_or(QString());
        // A section opened by a lens, shutter or ISO value alone gets no Camera row.
        if (info.cameraMake || info.cameraModel)
            content.camera.append({QStringLiteral("Camera"), camera});
        if (info.lensModel)
            content.camera.append({QStringLiteral("Lens"), *info.lensModel});
        if (info.fNumber)
            content.camera.append({QStringLiteral("Aperture"), QString::asprintf("\u0192/%.1f", *info.fNumber)});
        if (info.exposureTime)
            content.camera.append({QStringLiteral("Shutter"), *info.exposureTime});
        if (info.iso)
            content.camera.append({QStringLiteral("ISO"), QString::number(*info.iso)});
        if (info.focalLength)
            content.camera.append({QStringLiteral("Focal"), QString::asprintf("%.0f mm", *info.focalLength)});
    }

    content.dateMismatch = info.hasDateMismatch();
    // A mismatch marks the two dates it concerns, capture and modification; the creation row is
    // never marked.
    content.timestamps = {
        {QStringLiteral("EXIF Original"), dateOrNone(info.exifDateOriginal), content.dateMismatch},
        {QStringLiteral("FS Created"), dateOrNone(info.fsCreationDate), false},
        {QStringLiteral("FS Modified"), dateOrNone(info.fsModificationDate), content.dateMismatch},
    };

    if (info.hasGPS()) {
        content.coordinates = QString::asprintf("%.5f, %.5f", *info.latitude, *info.longitude);
        content.mapLink = QUrl(QString::asprintf("geo:%.6f,%.6f", *info.latitude, *info.longitude));
    }
    return content;
}

QStringList stripTargets(const QSet<QString>& selection, const QString& inspected) {
    if (selection.isEmpty())
        return inspected.isEmpty() ? QStringList() : QStringList{inspected};
    // A QSet has no stable order, hence the sort. The inspected file is left out unless it is
    // itself selected.
    QStringList targets(selection.begin(), selection.end());
    std::sort(targets.begin(), targets.end());
    return targets;
}

QString inspectedPath(const QString& focused, const QSet<QString>& selection) {
    if (!focused.isEmpty())
        return focused;
    // With several items selected, hash order decides which one this is.
    return selection.isEmpty() ? QString() : *selection.cbegin();
}

FileEXIFInfo EXIFInspectorCache::info(const QString& path, int refreshTick) {
    const QFileInfo file(path);
    Key key;
    key.exists = file.exists();
    key.tick = refreshTick;
    // A missing file keeps the default size of -1 and zero times, so its reading is reused too,
    // until the file appears or the tick changes.
    if (key.exists) {
        key.size = file.size();
        key.modifiedMs = file.lastModified().toMSecsSinceEpoch();
        key.changedMs = file.metadataChangeTime().toMSecsSinceEpoch();
    }
    const auto it = m_entries.constFind(path);
    if (it != m_entries.constEnd() && it->key == key)
        return it->info;
    ++m_reads;
    Entry entry{key, m_reader(path)};
    // Replaces an older reading of the same path, so the map holds at most one per path.
    m_entries.insert(path, entry);
    return entry.info;
}

} // namespace kelvane
