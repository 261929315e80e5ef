#pragma once

#include <QByteArray>
#include <QString>
#include <QUrl>

#include <optional>

namespace kelvane {

// This platform's entry of the update manifest: {"<platform>": {"version", "build", "downloadUrl",
// "notes", "release", "signature"}}. "version" and "downloadUrl" are required; "build" (an
// integer), "notes", "release" (the signed release statement) and "signature" (base64) may be
// absent or null. Other keys are ignored.
struct UpdateManifest {
    QString version;
    std::optional<qint64> build;
    QString downloadUrl;
    std::optional<QString> notes;
    std::optional<QByteArray> release;
    std::optional<QByteArray> signature;

    struct Decoding;
    static Decoding decode(const QByteArray& body, const QString& platform);

    // The download address when it is absolute https with a host; anything else is unusable.
    std::optional<QUrl> secureDownloadUrl() const;
};

struct UpdateManifest::Decoding {
    std::optional<UpdateManifest> manifest;
    QString error; // why the document is unreadable
};

} // namespace kelvane
