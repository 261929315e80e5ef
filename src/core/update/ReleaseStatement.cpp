/*
 * Reads and writes the text that a release signature covers, and checks such signatures. The text
 * form is strict in both directions: parse() accepts only the line order that text() writes.
 * verifyEd25519() works on raw bytes and knows nothing of the statement's fields, so a caller has
 * to verify the received bytes first and parse those same bytes afterwards. parsePublicKeys()
 * supplies keys already of the length that verifyEd25519() demands.
 */
#include "core/update/ReleaseStatement.h"

#include <QRegularExpression>

#include <sodium.h>

namespace kelvane {

namespace {
// The order is part of the format: parse() picks values by index, so 3 must stay the size and 4
// the hash, and text() has to write the same order.
const char* const kKeys[] = {"product", "platform", "version", "size", "sha256"};
} // namespace

std::optional<ReleaseStatement> ReleaseStatement::parse(const QByteArray& text) {
    QList<QByteArray> lines = text.split('\n');
    // One closing newline leaves an empty last piece, which is dropped; a second one leaves a
    // sixth line and the text is refused.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    if (lines.size() != 5)
        return std::nullopt;
    QList<QByteArray> values;
    for (int i = 0; i < 5; ++i) {
        const QByteArray prefix = QByteArray(kKeys[i]) + '=';
        if (!lines[i].startsWith(prefix))
            return std::nullopt;
        // Only the prefix is cut off, so a value may itself contain "=".
        values.append(lines[i].mid(prefix.size()));
    }
    ReleaseStatement statement;
    statement.product = QString::fromUtf8(values[0]);
    statement.platform = QString::fromUtf8(values[1]);
    statement.version = QString::fromUtf8(values[2]);
    // Without sign, zero or leading zeros, and at most 18 digits: 999999999999999999 still fits a
    // qint64, so toLongLong() below cannot overflow.
    static const QRegularExpression digits(QStringLiteral("^[1-9][0-9]{0,17}$"));
    static const QRegularExpression hex(QStringLiteral("^[0-9a-f]{64}$"));
    if (!digits.match(QString::fromLatin1(values[3])).hasMatch() ||
        !hex.match(QString::fromLatin1(values[4])).hasMatch() || statement.product.isEmpty() ||
        statement.platform.isEmpty() || statement.version.isEmpty())
        return std::nullopt;
    statement.size = values[3].toLongLong();
    statement.sha256 = values[4];
    return statement;
}

QByteArray ReleaseStatement::text() const {
    // Values are written unescaped; a newline inside one would add a line, and parse() would
    // refuse the result.
    return "product=" + product.toUtf8() + "\nplatform=" + platform.toUtf8() + "\nversion=" + version.toUtf8() +
           "\nsize=" + QByteArray::number(size) + "\nsha256=" + sha256 + '\n';
}

bool verifyEd25519(const QByteArray& message, const QByteArray& signature, const QList<QByteArray>& publicKeys) {
    // libsodium reads a fixed number of bytes through the bare pointers, so the lengths of
    // signature and keys must be checked before the call. Repeated sodium_init() calls are
    // harmless: they return 1.
    if (sodium_init() < 0 || signature.size() != crypto_sign_BYTES)
        return false;
    // One matching key is enough; an empty list verifies nothing.
    for (const QByteArray& key : publicKeys) {
        if (key.size() != crypto_sign_PUBLICKEYBYTES)
            continue;
        if (crypto_sign_verify_detached(reinterpret_cast<const unsigned char*>(signature.constData()),
                                        reinterpret_cast<const unsigned char*>(message.constData()),
                                        quint64(message.size()),
                                        reinterpret_cast<const unsigned char*>(key.constData())) == 0)
            return true;
    }
    return false;
}

QList<QByteArray> parsePublicKeys(const QString& texts) {
    static const QRegularExpression separators(QStringLiteral("[,;\\s]+"));
    QList<QByteArray> keys;
    for (const QString& text : texts.split(separators, Qt::SkipEmptyParts)) {
        // A stray character rejects the whole text instead of being skipped, which could otherwise
        // yield a different key.
        const auto decoded = QByteArray::fromBase64Encoding(text.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
        if (decoded && (*decoded).size() == crypto_sign_PUBLICKEYBYTES)
            keys.append(*decoded);
    }
    return keys;
}

} // namespace kelvane
