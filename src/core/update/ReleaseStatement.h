#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

namespace kelvane {

// What a release's signature vouches for: one line "key=value" each for the product, the
// platform, the version, the archive's size and its SHA-256 (lower-case hex), in that order.
struct ReleaseStatement {
    QString product;
    QString platform;
    QString version;
    qint64 size = 0;
    QByteArray sha256;

    // Strict: exactly those five lines, each once and in order; nothing else.
    static std::optional<ReleaseStatement> parse(const QByteArray& text);
    QByteArray text() const;

    friend bool operator==(const ReleaseStatement&, const ReleaseStatement&) = default;
};

// True when `signature` (a detached Ed25519 signature) over `message` verifies with one of the
// raw 32-byte public keys.
bool verifyEd25519(const QByteArray& message, const QByteArray& signature, const QList<QByteArray>& publicKeys);

// Public keys from base64 texts separated by commas, semicolons or white space; texts that are
// not a 32-byte key are dropped.
QList<QByteArray> parsePublicKeys(const QString& texts);

} // namespace kelvane
