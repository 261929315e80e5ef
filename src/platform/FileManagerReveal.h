#pragma once

#include <QString>

namespace kelvane {

// Shows a file selected in the desktop's file manager (org.freedesktop.FileManager1 over D-Bus),
// or opens its folder when no file manager answers.
bool revealInFileManager(const QString& path);

} // namespace kelvane
