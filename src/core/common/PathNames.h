#pragma once

#include <QString>

namespace kelvane {

// Name pieces as the filing rules read them: the extension is what follows the last dot of the
// last path component, unless that dot leads the name or ends it.
QString lastPathComponent(const QString& path);
QString pathExtension(const QString& fileName);
QString deletingPathExtension(const QString& fileName);
// The path up to its last slash ("/" for an item at the root), as written.
QString parentPath(const QString& path);

} // namespace kelvane
