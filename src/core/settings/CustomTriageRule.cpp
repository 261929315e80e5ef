/*
 * Defines how a triage rule is checked and matched, and converts rule lists to and from the JSON
 * that AppSettings stores. make normalizes the extension, while decodeRule keeps it as it was
 * stored; isUsable then decides whether a rule can take part in matching. Decoding is all or
 * nothing, so AppSettings can tell data it must keep aside from a valid list.
 */
#include "core/settings/CustomTriageRule.h"

#include "core/common/CanonicalId.h"
#include "core/common/DecodeJsonArray.h"
#include "core/common/OrderedJson.h"

#include <QDir>
#include <QJsonObject>

namespace kelvane {

CustomTriageRule CustomTriageRule::make(const QUuid& id, const QString& name, const QString& fileExtension,
                                        const QString& destinationPath, bool isEnabled) {
    return CustomTriageRule{id, name, normalizeExtension(fileExtension), destinationPath, isEnabled};
}

// Both loops stop where start and end meet, so "..." gives an empty string. Dots inside stay:
// "..TAR.GZ." becomes "tar.gz".
QString CustomTriageRule::normalizeExtension(const QString& extension) {
    QString ext = extension.toLower();
    qsizetype start = 0;
    qsizetype end = ext.size();
    while (start < end && ext.at(start) == QLatin1Char('.'))
        ++start;
    while (end > start && ext.at(end - 1) == QLatin1Char('.'))
        --end;
    return ext.mid(start, end - start);
}

bool CustomTriageRule::isUsable() const {
    return isEnabled && !normalizeExtension(fileExtension).isEmpty() && QDir::isAbsolutePath(destinationPath);
}

// Only case is evened out here, so the caller passes the extension without its dot: "CSV" matches
// a rule for "csv", ".csv" does not.
bool CustomTriageRule::matchesExtension(const QString& extension) const {
    return isUsable() && !extension.isEmpty() && extension.toLower() == fileExtension.toLower();
}

QByteArray encodeCustomRules(const QList<CustomTriageRule>& rules) {
    QList<OrderedJsonObject> objects;
    for (const CustomTriageRule& rule : rules) {
        // decodeRule requires all five members under these exact names, and the id in its
        // 36-character form; QUuid's default text adds braces and would be refused.
        objects.append(OrderedJsonObject()
                           .add(QStringLiteral("id"), canonicalIdString(rule.id))
                           .add(QStringLiteral("name"), rule.name)
                           .add(QStringLiteral("fileExtension"), rule.fileExtension)
                           .add(QStringLiteral("destinationPath"), rule.destinationPath)
                           .add(QStringLiteral("isEnabled"), rule.isEnabled));
    }
    return orderedJsonArray(objects);
}

namespace {

std::optional<CustomTriageRule> decodeRule(const QJsonValue& value) {
    if (!value.isObject())
        return std::nullopt;
    const QJsonObject o = value.toObject();
    // A missing member reads as an undefined value, which fails the type checks below just as a
    // wrong type does. Other members are ignored.
    const QJsonValue id = o.value(QStringLiteral("id"));
    const QJsonValue name = o.value(QStringLiteral("name"));
    const QJsonValue ext = o.value(QStringLiteral("fileExtension"));
    const QJsonValue dest = o.value(QStringLiteral("destinationPath"));
    const QJsonValue enabled = o.value(QStringLiteral("isEnabled"));
    if (!id.isString() || !name.isString() || !ext.isString() || !dest.isString() || !enabled.isBool())
        return std::nullopt;
    const QString idText = id.toString();
    // fromString also accepts the form in braces, 38 characters long, hence the length check as
    // well as the null check.
    const QUuid uuid = QUuid::fromString(idText);
    // Only the canonical 36-character form is an id.
    if (uuid.isNull() || idText.size() != 36)
        return std::nullopt;
    return CustomTriageRule{uuid, name.toString(), ext.toString(), dest.toString(), enabled.toBool()};
}

} // namespace

std::optional<QList<CustomTriageRule>> decodeCustomRules(const QByteArray& data) {
    return decodeJsonArray(data, decodeRule);
}

QList<CustomTriageRule> builtInCustomRules(const QString& documentsFolder) {
    // Without a documents folder the path stays empty, which isUsable rejects. Joining anyway
    // would give "/Books", an absolute path at the root that it would accept.
    auto destination = [&](const QString& sub) {
        return documentsFolder.isEmpty() ? QString() : documentsFolder + QLatin1Char('/') + sub;
    };
    return {
        CustomTriageRule::make(QUuid::createUuid(), QStringLiteral("E-Books & Epubs"), QStringLiteral("epub"),
                               destination(QStringLiteral("Books")), true),
        CustomTriageRule::make(QUuid::createUuid(), QStringLiteral("Spreadsheets & CSV"),
                               QStringLiteral("csv"), destination(QStringLiteral("Data")), true),
    };
}

} // namespace kelvane
