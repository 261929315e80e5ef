#pragma once

#include <QString>

namespace kelvane {

// The process's own 0700 folder for temporary files, created on first use and removed at exit,
// so nothing is ever written under a fixed name in the shared temporary folder.
QString privateTempFolder();

// Removes that folder now, if it was made: for a program that ends without its static destructors.
void removePrivateTempFolder();

} // namespace kelvane
