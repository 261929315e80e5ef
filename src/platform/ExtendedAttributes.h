#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <utility>

namespace kelvane {

// A file's extended attributes (its tags among them), by name. A rewrite that puts a new file in
// place of the old one takes them first and gives them back afterwards.
using ExtendedAttributeList = QList<std::pair<QByteArray, QByteArray>>;

// The attributes of the file at `path` (a link itself, never its target), its tags first; empty
// when it has none or they cannot be read.
ExtendedAttributeList readExtendedAttributes(const QString& path);

// Sets each attribute on the file at `path`; an attribute that cannot be set (a namespace only
// the system may write, a file system without attributes) is skipped. False when any was skipped.
bool writeExtendedAttributes(const QString& path, const ExtendedAttributeList& attributes);

} // namespace kelvane
