#include "platform/ExtendedAttributes.h"

#include <QFile>

#include <sys/xattr.h>

namespace kelvane {

namespace {
constexpr ssize_t kMaxListBytes = 64 * 1024;
constexpr ssize_t kMaxValueBytes = 1024 * 1024;
} // namespace

ExtendedAttributeList readExtendedAttributes(const QString& path) {
    const QByteArray file = QFile::encodeName(path);
    const ssize_t listSize = ::llistxattr(file.constData(), nullptr, 0);
    if (listSize <= 0 || listSize > kMaxListBytes)
        return {};
    QByteArray names(listSize, '\0');
    const ssize_t listed = ::llistxattr(file.constData(), names.data(), size_t(names.size()));
    if (listed <= 0)
        return {};
    names.truncate(listed);

    ExtendedAttributeList attributes;
    for (const QByteArray& name : names.split('\0')) {
        if (name.isEmpty())
            continue;
        const ssize_t size = ::lgetxattr(file.constData(), name.constData(), nullptr, 0);
        if (size < 0 || size > kMaxValueBytes)
            continue;
        QByteArray value(size, '\0');
        const ssize_t read =
            size == 0 ? 0 : ::lgetxattr(file.constData(), name.constData(), value.data(), size_t(size));
        if (read < 0)
            continue;
        value.truncate(read);
        attributes.append({name, value});
    }
    return attributes;
}

bool writeExtendedAttributes(const QString& path, const ExtendedAttributeList& attributes) {
    const QByteArray file = QFile::encodeName(path);
    bool all = true;
    for (const auto& [name, value] : attributes) {
        if (::lsetxattr(file.constData(), name.constData(), value.constData(), size_t(value.size()), 0) != 0)
            all = false;
    }
    return all;
}

} // namespace kelvane
