/*
 * Turns filing records into the JSON text that a store keeps, reads that text back, and picks a
 * symbol for each category. Encoding works on one action at a time, and joining only puts brackets
 * and commas around finished pieces. Decoding goes the other way and refuses an element instead of
 * filling gaps with defaults. The two sides share key names and value types, so a change to one
 * needs the same change in the other.
 */
#include "core/triage/TriageAction.h"

#include "core/common/CanonicalId.h"
#include "core/common/DecodeJsonArray.h"
#include "core/common/OrderedJson.h"
#include "core/common/ReferenceDate.h"

#include <QJsonObject>

namespace kelvane {

// The switch has no default, so a compiler that warns about unhandled enum values can point at a
// category added without a symbol. `unknown` breaks out to share the last return.
QString symbolName(FileCategory category) {
    switch (category) {
    case FileCategory::invoice:
        return QStringLiteral("doc.text.magnifyingglass");
    case FileCategory::installer:
        return QStringLiteral("shippingbox");
    case FileCategory::archive:
        return QStringLiteral("archivebox");
    case FileCategory::screenshot:
        return QStringLiteral("camera.viewfinder");
    case FileCategory::image:
        return QStringLiteral("photo");
    case FileCategory::video:
        return QStringLiteral("film");
    case FileCategory::document:
        return QStringLiteral("doc");
    case FileCategory::duplicate:
        return QStringLiteral("arrow.triangle.merge");
    case FileCategory::unknown:
        break;
    }
    return QStringLiteral("questionmark.folder");
}

// The id is random, so two actions made from the same arguments still compare unequal. `isUndone`
// keeps its default of false.
TriageAction TriageAction::make(const QString& originalPath, const std::optional<QString>& destinationPath,
                                const QString& fileName, FileCategory category, const QDateTime& date,
                                const QString& summary) {
    TriageAction action;
    action.id = QUuid::createUuid();
    action.originalURL = QUrl::fromLocalFile(originalPath);
    if (destinationPath)
        action.destinationURL = QUrl::fromLocalFile(*destinationPath);
    action.fileName = fileName;
    action.category = category;
    action.date = date;
    action.summary = summary;
    return action;
}

QByteArray encodeTriageAction(const TriageAction& a) {
    OrderedJsonObject o;
    o.add(QStringLiteral("id"), canonicalIdString(a.id));
    o.add(QStringLiteral("originalURL"), a.originalURL.toString(QUrl::FullyEncoded));
    if (a.destinationURL)
        o.add(QStringLiteral("destinationURL"), a.destinationURL->toString(QUrl::FullyEncoded));
    o.add(QStringLiteral("fileName"), a.fileName);
    o.add(QStringLiteral("category"), rawValue(a.category));
    o.add(QStringLiteral("date"), referenceSeconds(a.date));
    o.add(QStringLiteral("isUndone"), a.isUndone);
    o.add(QStringLiteral("summary"), a.summary);
    return o.toJson();
}

QByteArray joinEncodedActions(const QList<QByteArray>& encoded) {
    // Two brackets and one comma per object, which is one byte more than needed unless the list is
    // empty: three objects need 4 extra bytes and get 5.
    qsizetype size = 2 + encoded.size();
    for (const QByteArray& object : encoded)
        size += object.size();
    QByteArray out;
    out.reserve(size);
    out += '[';
    for (qsizetype i = 0; i < encoded.size(); ++i) {
        if (i > 0)
            out += ',';
        out += encoded[i];
    }
    out += ']';
    return out;
}

namespace {

// Strict mode refuses a malformed URL where the tolerant default would try to repair it.
std::optional<QUrl> decodeUrl(const QJsonValue& value) {
    if (!value.isString())
        return std::nullopt;
    const QUrl url(value.toString(), QUrl::StrictMode);
    if (!url.isValid() || url.isEmpty())
        return std::nullopt;
    return url;
}

std::optional<TriageAction> decodeAction(const QJsonValue& value) {
    if (!value.isObject())
        return std::nullopt;
    const QJsonObject o = value.toObject();
    const QJsonValue id = o.value(QStringLiteral("id"));
    const QJsonValue fileName = o.value(QStringLiteral("fileName"));
    const QJsonValue category = o.value(QStringLiteral("category"));
    const QJsonValue date = o.value(QStringLiteral("date"));
    const QJsonValue isUndone = o.value(QStringLiteral("isUndone"));
    const QJsonValue summary = o.value(QStringLiteral("summary"));
    // A missing key reads as an undefined value, which fails these type tests just as a wrong type
    // does.
    if (!id.isString() || !fileName.isString() || !category.isString() || !date.isDouble() ||
        !isUndone.isBool() || !summary.isString())
        return std::nullopt;

    TriageAction action;
    action.id = QUuid::fromString(id.toString());
    // QUuid gives the null id for text it cannot parse, so a null result is accepted only when the
    // text spells out that very id.
    if (action.id.isNull() && id.toString() != QStringLiteral("00000000-0000-0000-0000-000000000000"))
        return std::nullopt;
    const auto original = decodeUrl(o.value(QStringLiteral("originalURL")));
    if (!original)
        return std::nullopt;
    action.originalURL = *original;
    if (o.contains(QStringLiteral("destinationURL"))) {
        const QJsonValue destination = o.value(QStringLiteral("destinationURL"));
        // An explicit null reads as absent, as the key left out does.
        if (!destination.isNull()) {
            const auto url = decodeUrl(destination);
            // A destination that is present but unreadable refuses the whole action; dropping it
            // would make a moved file look as if nothing had moved.
            if (!url)
                return std::nullopt;
            action.destinationURL = *url;
        }
    }
    // Stored text is matched with the raw values in RawEnumTable, so rewording one there makes
    // actions saved with the old wording undecodable.
    const auto decodedCategory = fromRawValue<FileCategory>(category.toString());
    if (!decodedCategory)
        return std::nullopt;
    action.category = *decodedCategory;
    action.date = dateFromReferenceSeconds(date.toDouble());
    if (!action.date.isValid())
        return std::nullopt;
    action.fileName = fileName.toString();
    action.isUndone = isUndone.toBool();
    action.summary = summary.toString();
    return action;
}

} // namespace

std::optional<QList<TriageAction>> decodeTriageActions(const QByteArray& data) {
    return decodeJsonArray(data, decodeAction);
}

} // namespace kelvane
