#pragma once

namespace kelvane {

// Hands the pages of freed heap memory back to the system. The allocator keeps them for reuse, so
// a tray program that has shown a window, decoded its pictures and gone idle would hold megabytes
// it may not need for hours.
void releaseFreedMemory();

} // namespace kelvane
