// kelvane-pdftext: reads the text of PDFs for the program, one request after another, until the
// program closes the socket on its standard input and output, which happens too when the program ends. A file
// that crashes or hangs poppler takes down this process only; the program kills it after a timeout and starts
// another.
#include "platform/linux/PdfTextProtocol.h"

#include <poppler-document.h>
#include <poppler-global.h>
#include <poppler-page.h>

#include <csignal>
#include <memory>
#include <string>

using namespace kelvane::pdftext;

namespace {

constexpr unsigned kLongestRead = 60; // seconds

bool receiveAll(int fd, void* data, std::size_t size) {
    char* next = static_cast<char*>(data);
    while (size > 0) {
        const ssize_t got = ::read(fd, next, size);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            return false;
        next += got;
        size -= std::size_t(got);
    }
    return true;
}

template <typename T> void append(std::string& out, T value) {
    out.append(reinterpret_cast<const char*>(&value), sizeof value);
}

std::string pagesReply(const std::string& path, std::uint32_t maxPages) {
    std::string reply;
    const std::unique_ptr<poppler::document> document(poppler::document::load_from_file(path));
    if (!document || document->is_locked()) {
        append(reply, kUnreadable);
        return reply;
    }
    const int count = int(std::min<std::uint32_t>(std::uint32_t(std::max(document->pages(), 0)), maxPages));
    append(reply, std::int32_t(count));
    for (int index = 0; index < count; ++index) {
        const std::unique_ptr<poppler::page> page(document->create_page(index));
        // Reading order, as pdftotext gives it; poppler ends the page with a form feed.
        const poppler::byte_array text =
            page ? page->text(poppler::rectf(), poppler::page::non_raw_non_physical_layout).to_utf8()
                 : poppler::byte_array();
        std::size_t size = text.size();
        if (size > 0 && text[size - 1] == '\f')
            --size;
        append(reply, std::uint32_t(size));
        reply.append(text.data(), size);
    }
    return reply;
}

} // namespace

int main() {
    std::signal(SIGPIPE, SIG_IGN);
    poppler::set_debug_error_function([](const std::string&, void*) {}, nullptr);

    for (;;) {
        std::uint32_t maxPages = 0;
        std::uint32_t length = 0;
        if (!receiveAll(STDIN_FILENO, &maxPages, sizeof maxPages) ||
            !receiveAll(STDIN_FILENO, &length, sizeof length) || length > kMaxPathBytes)
            return 0;
        std::string path(length, '\0');
        if (!receiveAll(STDIN_FILENO, path.data(), length))
            return 0;
        // The program stops waiting long before this; should it be gone, a file that holds poppler
        // forever does not hold this process with it.
        ::alarm(kLongestRead);
        const std::string reply = pagesReply(path, maxPages);
        ::alarm(0);
        if (!sendAll(STDOUT_FILENO, reply.data(), reply.size()))
            return 0;
    }
}
