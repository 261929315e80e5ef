/*
 * Reads a file's extended attributes into a list of name and value pairs, and writes such a list
 * onto a file. The two public calls encode the path and hand over to byte-path helpers, which
 * copyUserAttributes joins directly with a filter in between. Reading leaves out what it cannot
 * get, while writing reports whether the whole list was set.
 */
#include "platform/ExtendedAttributes.h"

#include "platform/linux/NoReplaceMove.h"

#include <QFile>

#include <sys/xattr.h>

namespace kelvane {

namespace {

constexpr ssize_t kMaxListBytes = 64 * 1024;
constexpr ssize_t kMaxValueBytes = 1024 * 1024;
constexpr char kTagsAttribute[] = "user.xdg.tags";

// Tags first, so that where a file system has room for few attributes the tags get it.
ExtendedAttributeList readAttributes(const QByteArray& file) {
    const ssize_t listSize = ::llistxattr(file.constData(), nullptr, 0);
    // Zero means no attributes and a negative size an error; both give an empty list, as does a
    // name list above 64 KiB.
    if (listSize <= 0 || listSize > kMaxListBytes)
        return {};
    QByteArray names(listSize, '\0');
    const ssize_t listed = ::llistxattr(file.constData(), names.data(), size_t(names.size()));
    if (listed <= 0)
        return {};
    names.truncate(listed);

    ExtendedAttributeList attributes;
    // Each name ends in a zero byte, so "a\0b\0" splits into "a", "b" and an empty piece, which is
    // skipped.
    for (const QByteArray& name : names.split('\0')) {
        if (name.isEmpty())
            continue;
        const ssize_t size = ::lgetxattr(file.constData(), name.constData(), nullptr, 0);
        if (size < 0 || size > kMaxValueBytes)
            continue;
        QByteArray value(size, '\0');
        // Given size 0 the call would only report the length again, so an empty value counts as
        // read.
        const ssize_t read =
            size == 0 ? 0 : ::lgetxattr(file.constData(), name.constData(), value.data(), size_t(size));
        if (read < 0)
            continue;
        value.truncate(read);
        if (name == kTagsAttribute)
            attributes.prepend({name, value});
        else
            attributes.append({name, value});
    }
    return attributes;
}

bool writeAttributes(const QByteArray& file, const ExtendedAttributeList& attributes) {
    const auto setAttribute = linux_fs::fileSystemCalls().setAttribute;
    bool all = true;
    // One refused attribute does not stop the others; an empty list counts as success.
    for (const auto& [name, value] : attributes) {
        if (setAttribute(file.constData(), name.constData(), value.constData(), size_t(value.size())) != 0)
            all = false;
    }
    return all;
}

} // namespace

ExtendedAttributeList readExtendedAttributes(const QString& path) {
    return readAttributes(QFile::encodeName(path));
}

bool writeExtendedAttributes(const QString& path, const ExtendedAttributeList& attributes) {
    return writeAttributes(QFile::encodeName(path), attributes);
}

bool linux_fs::copyUserAttributes(const QByteArray& from, const QByteArray& to) {
    ExtendedAttributeList attributes = readAttributes(from);
    // Other namespaces belong to the system (security labels, access lists, trusted data).
    attributes.removeIf([](const auto& attribute) { return !attribute.first.startsWith("user."); });
    return writeAttributes(to, attributes);
}

} // namespace kelvane
