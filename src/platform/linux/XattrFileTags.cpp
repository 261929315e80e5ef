/*
 * Reads a file's tags from one extended attribute and returns them trimmed, in stored order and
 * with duplicates kept; a missing, empty or oversized attribute gives an empty list.
 */
#include "platform/FileTags.h"

#include <QFile>

#include <sys/xattr.h>

namespace kelvane {

namespace {

constexpr char kTagsAttribute[] = "user.xdg.tags";
constexpr ssize_t kMaxTagBytes = 64 * 1024;

// The desktops store tags as one comma-separated list.
class XattrFileTags final : public FileTags {
public:
    QStringList tagNames(const QString& path) const override {
        const QByteArray encoded = QFile::encodeName(path);
        const ssize_t size = ::getxattr(encoded.constData(), kTagsAttribute, nullptr, 0);
        if (size <= 0 || size > kMaxTagBytes)
            return {};
        QByteArray value(size, '\0');
        // The attribute may change between the two calls. If it grew, this one fails and the file
        // counts as untagged; if it shrank, truncate() cuts the unused zero bytes.
        const ssize_t read = ::getxattr(encoded.constData(), kTagsAttribute, value.data(), value.size());
        if (read <= 0)
            return {};
        value.truncate(read);
        QStringList tags;
        for (const QString& part : QString::fromUtf8(value).split(QLatin1Char(','))) {
            const QString tag = part.trimmed();
            if (!tag.isEmpty())
                tags << tag;
        }
        return tags;
    }
};

} // namespace

FileTags& FileTags::system() {
    static XattrFileTags tags;
    return tags;
}

} // namespace kelvane
