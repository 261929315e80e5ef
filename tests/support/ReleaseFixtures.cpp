/*
 * Builds what an update test needs: a key pair, a tar.xz archive, the signed statement about it,
 * the manifest announcing it, and an install on disk to update. `releaseTree` feeds `makeTarXz`,
 * whose bytes go to `signRelease`; the resulting release then writes its own manifest. Archives
 * are made in memory, and only `makeInstall` touches the disk.
 */
#include "support/ReleaseFixtures.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

#include <archive.h>
#include <archive_entry.h>
#include <sodium.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kelvane::test {

SigningKey SigningKey::generate() {
    // `sodium_init` gives 1 when it has already run, so only a negative result is a failure. The
    // key pair is then empty and must not be used for signing.
    if (sodium_init() < 0)
        return {};
    SigningKey key;
    key.publicKey.resize(crypto_sign_PUBLICKEYBYTES);
    key.secretKey.resize(crypto_sign_SECRETKEYBYTES);
    crypto_sign_keypair(reinterpret_cast<unsigned char*>(key.publicKey.data()),
                        reinterpret_cast<unsigned char*>(key.secretKey.data()));
    return key;
}

QByteArray SigningKey::sign(const QByteArray& message) const {
    QByteArray signature(crypto_sign_BYTES, '\0');
    // No length is asked for, because an Ed25519 signature always fills the 64 bytes reserved
    // above.
    crypto_sign_detached(reinterpret_cast<unsigned char*>(signature.data()), nullptr,
                         reinterpret_cast<const unsigned char*>(message.constData()), quint64(message.size()),
                         reinterpret_cast<const unsigned char*>(secretKey.constData()));
    return signature;
}

namespace {
// libarchive's write callback: `buffer` is the QByteArray handed to `archive_write_open`, and the
// returned count tells libarchive that the whole block was taken.
la_ssize_t appendToBuffer(archive*, void* buffer, const void* data, size_t size) {
    static_cast<QByteArray*>(buffer)->append(static_cast<const char*>(data), qsizetype(size));
    return la_ssize_t(size);
}
} // namespace

QByteArray makeTarXz(const QList<ArchiveEntry>& entries) {
    QByteArray out;
    archive* writer = archive_write_new();
    // Format and filter have to be chosen before the archive is opened.
    archive_write_set_format_pax_restricted(writer);
    archive_write_add_filter_xz(writer);
    archive_write_open(writer, &out, nullptr, appendToBuffer, nullptr);
    for (const ArchiveEntry& e : entries) {
        archive_entry* entry = archive_entry_new();
        archive_entry_set_pathname(entry, e.path.toUtf8().constData());
        archive_entry_set_perm(entry, mode_t(e.mode));
        // A fixed time keeps the archive's bytes, and so its hash, independent of when the test
        // runs.
        archive_entry_set_mtime(entry, 1700000000, 0);
        switch (e.kind) {
        case ArchiveEntry::Kind::file:
            archive_entry_set_filetype(entry, AE_IFREG);
            // The tar header records the size, so it must be set before the header is written;
            // data beyond it would be cut off.
            archive_entry_set_size(entry, e.content.size());
            break;
        case ArchiveEntry::Kind::folder:
            archive_entry_set_filetype(entry, AE_IFDIR);
            break;
        case ArchiveEntry::Kind::link:
            archive_entry_set_filetype(entry, AE_IFLNK);
            archive_entry_set_symlink(entry, e.linkTarget.toUtf8().constData());
            break;
        }
        archive_write_header(writer, entry);
        if (e.kind == ArchiveEntry::Kind::file && !e.content.isEmpty())
            archive_write_data(writer, e.content.constData(), size_t(e.content.size()));
        archive_entry_free(entry);
    }
    // Closing flushes what the xz filter still holds; until then `out` is not a complete archive.
    archive_write_close(writer);
    archive_write_free(writer);
    return out;
}

QList<ArchiveEntry> releaseTree(const QString& marker) {
    using Kind = ArchiveEntry::Kind;
    // Only `bin` has a folder entry, so whoever unpacks this has to create `share/kelvane` itself.
    // The link's target is relative to the folder it lies in.
    return {
        {QStringLiteral("bin"), Kind::folder, {}, 0755, {}},
        {QStringLiteral("bin/kelvane"), Kind::file, "#!/bin/sh\necho " + marker.toUtf8() + "\n", 0755, {}},
        {QStringLiteral("share/kelvane/notes.txt"), Kind::file, "release " + marker.toUtf8(), 0644, {}},
        {QStringLiteral("share/kelvane/latest"), Kind::link, {}, 0777, QStringLiteral("notes.txt")},
    };
}

QByteArray SignedRelease::manifest(const QString& platformKey, const QString& downloadUrl, const QString& version,
                                   const QString& notes) const {
    // A given `version` changes only the announced field, not the signed text: a statement for
    // 1.0.0 with `version` 2.0.0 yields an entry whose two versions disagree.
    QJsonObject entry{{QStringLiteral("version"), version.isEmpty() ? statement.version : version},
                      {QStringLiteral("build"), 42},
                      {QStringLiteral("downloadUrl"), downloadUrl},
                      {QStringLiteral("notes"), notes},
                      {QStringLiteral("release"), QString::fromUtf8(statement.text())},
                      {QStringLiteral("signature"), QString::fromLatin1(signature)}};
    return QJsonDocument(QJsonObject{{platformKey, entry}}).toJson();
}

SignedRelease signRelease(const QByteArray& archive, const SigningKey& key, const QString& version,
                          const QString& platform, const QString& product) {
    SignedRelease release;
    release.archive = archive;
    // The signature covers the statement's text alone; the archive is tied to it through the size
    // and SHA-256 hash recorded here. Changing `archive` later leaves both as they were.
    release.statement = {product, platform, version, archive.size(),
                         QCryptographicHash::hash(archive, QCryptographicHash::Sha256).toHex()};
    release.signature = key.sign(release.statement.text()).toBase64();
    return release;
}

// For version 1.0.0 this makes kelvane/versions/1.0.0/bin/kelvane with mode 0755.
QString makeInstall(const QString& folder, const QString& version) {
    const QString root = folder + QStringLiteral("/kelvane");
    const QString bin = root + QStringLiteral("/versions/") + version + QStringLiteral("/bin");
    QDir().mkpath(bin);
    QFile binary(bin + QStringLiteral("/kelvane"));
    binary.open(QIODevice::WriteOnly);
    binary.write("#!/bin/sh\necho " + version.toUtf8() + "\n");
    binary.close();
    binary.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
                          QFileDevice::ReadGroup | QFileDevice::ExeGroup | QFileDevice::ReadOther |
                          QFileDevice::ExeOther);
    // The target is relative, so the link still holds when the whole root is moved. `symlink` does
    // not replace an existing name: a second call in the same folder adds a version but leaves
    // `current` on the first.
    const QByteArray target = ("versions/" + version).toUtf8();
    ::symlink(target.constData(), QFile::encodeName(root + QStringLiteral("/current")).constData());
    return root;
}

QStringList installedVersions(const QString& root) {
    // Stray files are listed along with folders, hidden names are not. The order is that of text,
    // so 1.10.0 comes before 1.9.0.
    return QDir(root + QStringLiteral("/versions")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot, QDir::Name);
}

} // namespace kelvane::test
