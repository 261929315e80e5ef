/*
 * Turns the manifest's JSON into the entry for one platform, or into a sentence saying what is
 * wrong with it. Decoding checks presence and type only; whether the address is usable is a
 * separate question for secureDownloadUrl(), and the signature is carried along unchecked. The
 * first problem found ends the decoding, and the manifest is stored in the result only at the very
 * end, so an error never comes with a half-filled manifest.
 */
#include "core/update/UpdateManifest.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>

#include <cmath>

namespace kelvane {

namespace {

QString missing(const QString& key) {
    return QStringLiteral("The manifest has no \"%1\".").arg(key);
}

QString wrongType(const QString& key, const char* type) {
    return QStringLiteral("The manifest's \"%1\" is not %2.").arg(key, QLatin1String(type));
}

bool isAbsent(const QJsonObject& object, const QString& key) {
    // An explicit null counts as a missing key, for required and optional keys alike.
    return !object.contains(key) || object.value(key).isNull();
}

} // namespace

UpdateManifest::Decoding UpdateManifest::decode(const QByteArray& body, const QString& platform) {
    Decoding result;
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(body, &parseError);
    if (parseError.error != QJsonParseError::NoError) {
        result.error = QStringLiteral("The manifest is not valid JSON (%1).").arg(parseError.errorString());
        return result;
    }
    if (!document.isObject()) {
        result.error = QStringLiteral("The manifest is not a JSON object.");
        return result;
    }
    const QJsonObject top = document.object();
    if (isAbsent(top, platform)) {
        result.error = missing(platform);
        return result;
    }
    if (!top.value(platform).isObject()) {
        result.error = wrongType(platform, "an object");
        return result;
    }
    const QJsonObject entry = top.value(platform).toObject();

    UpdateManifest manifest;
    // Both required keys are checked before either is read, because toString() would turn a wrong
    // type into an empty string without complaint.
    for (const char* key : {"version", "downloadUrl"}) {
        const QString name = QLatin1String(key);
        if (isAbsent(entry, name)) {
            result.error = missing(name);
            return result;
        }
        if (!entry.value(name).isString()) {
            result.error = wrongType(name, "a string");
            return result;
        }
    }
    manifest.version = entry.value(QStringLiteral("version")).toString();
    manifest.downloadUrl = entry.value(QStringLiteral("downloadUrl")).toString();

    if (!isAbsent(entry, QStringLiteral("build"))) {
        const QJsonValue build = entry.value(QStringLiteral("build"));
        const double number = build.toDouble();
        // Whole numbers only, and only those a 64-bit integer holds exactly.
        if (!build.isDouble() || std::floor(number) != number || std::fabs(number) > 9007199254740992.0) {
            result.error = wrongType(QStringLiteral("build"), "an integer");
            return result;
        }
        manifest.build = qint64(number);
    }
    for (const char* key : {"notes", "release", "signature"}) {
        const QString name = QLatin1String(key);
        // An absent key leaves its optional unset, which differs from an empty string: the updater
        // treats an unset release or signature as an unsigned release.
        if (isAbsent(entry, name))
            continue;
        if (!entry.value(name).isString()) {
            result.error = wrongType(name, "a string");
            return result;
        }
        const QString text = entry.value(name).toString();
        if (name == QLatin1String("notes"))
            manifest.notes = text;
        else if (name == QLatin1String("release"))
            manifest.release = text.toUtf8();
        else
            manifest.signature = text.toLatin1();
    }
    result.manifest = manifest;
    return result;
}

std::optional<QUrl> UpdateManifest::secureDownloadUrl() const {
    // Strict mode refuses malformed addresses instead of repairing them. QUrl keeps the scheme in
    // lower case, so an upper-case "HTTPS" passes the comparison too.
    const QUrl url(downloadUrl, QUrl::StrictMode);
    if (!url.isValid() || url.isRelative() || url.scheme() != QLatin1String("https") || url.host().isEmpty())
        return std::nullopt;
    return url;
}

} // namespace kelvane
