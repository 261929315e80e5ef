#pragma once

// What the program and its PDF text helper (kelvane-pdftext) say over their socket. Both ends
// run on one machine from one build, so numbers travel in native byte order.
//   request: u32 page limit, u32 path length, the path's bytes
//   reply:   i32 page count, or kUnreadable; then per page: u32 length, the page's text in UTF-8
// Kept free of Qt: the helper links poppler alone.

#include <cerrno>
#include <cstddef>
#include <cstdint>

#include <sys/socket.h>
#include <unistd.h>

namespace kelvane::pdftext {

constexpr std::int32_t kUnreadable = -1;
// No path is longer; anything beyond is a broken stream.
constexpr std::uint32_t kMaxPathBytes = 64 * 1024;

// Writes all of `size` bytes; false once the peer is gone. Never raises SIGPIPE.
inline bool sendAll(int fd, const void* data, std::size_t size) {
    const char* next = static_cast<const char*>(data);
    while (size > 0) {
        const ssize_t sent = ::send(fd, next, size, MSG_NOSIGNAL);
        if (sent < 0 && errno == EINTR)
            continue;
        if (sent <= 0)
            return false;
        next += sent;
        size -= std::size_t(sent);
    }
    return true;
}

} // namespace kelvane::pdftext
