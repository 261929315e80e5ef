/*
 * Keeps the rack's list on disk as one JSON file and rebuilds the items from it. encode and decode
 * mirror each other: an optional member that one leaves out, the other reads as absent. save
 * writes the whole list each time; load decodes it and then finds each picture through the text,
 * the file path or the asset path. Assets are only looked up here, never written, so they have to
 * be in place beforehand.
 */
#include "core/rack/RackStore.h"

#include "core/common/ConsoleLine.h"
#include "core/common/DecodeJsonArray.h"
#include "core/common/OrderedJson.h"
#include "core/common/ReferenceDate.h"
#include "core/rack/TextSquare.h"
#include "platform/ImageFiles.h"
#include "platform/StoreFile.h"

#include <QFileInfo>
#include <QJsonObject>

namespace kelvane {

namespace {

bool hasAsset(const RackPhotoItem& item) {
    return !item.hasFile() && !item.copiedText;
}

// An optional text member: absent or null is none; any other type is malformed.
bool optionalString(const QJsonObject& object, const QString& key, std::optional<QString>& out) {
    // When the member is absent `out` is left alone; decodeEntry passes the members of a fresh
    // Entry, so they stay empty.
    const QJsonValue value = object.value(key);
    if (value.isUndefined() || value.isNull())
        return true;
    if (!value.isString())
        return false;
    out = value.toString();
    return true;
}

std::optional<RackStore::Entry> decodeEntry(const QJsonValue& value) {
    if (!value.isObject())
        return std::nullopt;
    const QJsonObject object = value.toObject();
    const QJsonValue id = object.value(QStringLiteral("id"));
    const QJsonValue name = object.value(QStringLiteral("name"));
    const QJsonValue date = object.value(QStringLiteral("date"));
    const QJsonValue pinned = object.value(QStringLiteral("isPinned"));
    // The length admits only the plain form with hyphens, 8 + 4 + 4 + 4 + 12 digits and 4 hyphens;
    // QUuid::fromString alone would also take the form in braces, 38 characters long.
    if (!id.isString() || id.toString().size() != 36 || !name.isString() || !date.isDouble() ||
        !pinned.isBool())
        return std::nullopt;
    RackStore::Entry entry;
    entry.id = QUuid::fromString(id.toString());
    entry.date = dateFromReferenceSeconds(date.toDouble());
    // Text of the right length may still be no UUID, which fromString answers with a null id.
    if (entry.id.isNull() || !entry.date.isValid())
        return std::nullopt;
    entry.name = name.toString();
    entry.isPinned = pinned.toBool();
    if (!optionalString(object, QStringLiteral("urlPath"), entry.urlPath) ||
        !optionalString(object, QStringLiteral("copiedText"), entry.copiedText) ||
        !optionalString(object, QStringLiteral("sourceApp"), entry.sourceApp))
        return std::nullopt;
    return entry;
}

} // namespace

RackStore::RackStore(QString folder) : m_folder(std::move(folder)) {}

QString RackStore::storePath() const {
    return m_folder + QStringLiteral("/rack_items.json");
}

QString RackStore::assetPath(const QUuid& id) const {
    // The name depends on the id alone, so the path is not stored in the JSON. Changing the form
    // of the id here would leave existing assets unfound.
    return m_folder + QStringLiteral("/assets/") + canonicalIdString(id) + QStringLiteral(".png");
}

QByteArray RackStore::encode(const QList<RackPhotoItem>& items) {
    QList<OrderedJsonObject> entries;
    for (const RackPhotoItem& item : items) {
        OrderedJsonObject entry;
        entry.add(QStringLiteral("id"), canonicalIdString(item.id));
        // Leaving urlPath out is what later makes load turn to the asset path, unless the entry
        // has text.
        if (item.hasFile())
            entry.add(QStringLiteral("urlPath"), item.filePath());
        entry.add(QStringLiteral("name"), item.name);
        entry.add(QStringLiteral("date"), referenceSeconds(item.date));
        entry.add(QStringLiteral("isPinned"), item.isPinned);
        if (item.copiedText)
            entry.add(QStringLiteral("copiedText"), *item.copiedText);
        if (item.sourceApp)
            entry.add(QStringLiteral("sourceApp"), *item.sourceApp);
        entries.append(entry);
    }
    return orderedJsonArray(entries);
}

std::optional<QList<RackStore::Entry>> RackStore::decode(const QByteArray& bytes) {
    return decodeJsonArray(bytes, decodeEntry);
}

void RackStore::save(const QList<RackPhotoItem>& items) {
    for (const RackPhotoItem& item : items) {
        // The tests run cheapest first, and an id already reported spares the look at the disk.
        // The item is still written below; load is what leaves it out while its picture cannot be
        // found.
        if (!hasAsset(item) || m_reportedMissing.contains(item.id) || QFileInfo::exists(assetPath(item.id)))
            continue;
        m_reportedMissing.insert(item.id);
        printLine(QStringLiteral("Rack: the picture of \"") + item.name + QStringLiteral("\" is missing at ") +
                  assetPath(item.id));
    }
    StoreFile::write(storePath(), encode(items));
}

QList<RackPhotoItem> RackStore::load(qint64 textMaxLetters, int displaySide) const {
    const QString path = storePath();
    // A missing store is an empty rack, not a failure, and leaves nothing to move aside.
    if (!QFileInfo::exists(path))
        return {};
    const auto bytes = StoreFile::read(path);
    const auto entries = bytes ? decode(*bytes) : std::nullopt;
    if (!entries) {
        // An empty file holds nothing worth keeping.
        if (!bytes || !bytes->isEmpty())
            StoreFile::moveAside(path);
        return {};
    }
    QList<RackPhotoItem> items;
    for (const Entry& entry : *entries) {
        RackPhotoItem item;
        // Text decides first: an entry with both copiedText and urlPath comes back as a text
        // square without a file.
        if (entry.copiedText) {
            item.image = TextSquare::render(*entry.copiedText, textMaxLetters, displaySide);
            // This is the size of the whole picture, not of the image just rendered at
            // displaySide.
            item.pixelSize = QSize(TextSquare::kFullSide, TextSquare::kFullSide);
            item.copiedText = entry.copiedText;
        } else {
            const QString path = entry.urlPath ? *entry.urlPath : assetPath(entry.id);
            // A picture whose size cannot be read costs only its own entry; the others are still
            // restored. This differs from a malformed entry, which makes decode refuse the whole
            // list.
            const std::optional<QSize> size = imageFileSize(path);
            if (!size)
                continue;
            // contentRect is not stored and stays null here, so this is the size before any crop.
            item.pixelSize = *size;
            if (entry.urlPath)
                item.url = QUrl::fromLocalFile(path);
            else
                item.assetPath = path;
        }
        // These fields are common to all kinds of item. revision and isFileIcon are not stored and
        // start again at 0 and false.
        item.id = entry.id;
        item.name = entry.name;
        item.date = entry.date;
        item.isPinned = entry.isPinned;
        item.sourceApp = entry.sourceApp;
        items.append(item);
    }
    return items;
}

} // namespace kelvane
