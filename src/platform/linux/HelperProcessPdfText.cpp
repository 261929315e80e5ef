/*
 * Gets the text of a PDF's first pages by sending its path over a socket to a helper process and
 * reading back a page count, then each page as a length and UTF-8 bytes. firstPages takes an idle
 * helper or spawns one, runs an exchange, and then gives the helper back or kills it, depending on
 * whether its answer was read to the end. The mutex guards the idle list and the flags shared with
 * a reaper thread, which runs while helpers are idle and ends those idle too long.
 */
#include "platform/linux/HelperProcessPdfText.h"

#include "platform/LoadableModule.h"
#include "platform/linux/PdfTextProtocol.h"

#include <QFile>
#include <QFileInfo>
#include <QtDebug>

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>

#include <csignal>
#include <cstring>

extern char** environ;

namespace kelvane {

namespace {

using Clock = std::chrono::steady_clock;

// Three pages of text never come near this; more means a broken helper.
constexpr std::uint32_t kMaxPageBytes = 64 * 1024 * 1024;

// ended covers socket errors as well as a closed connection; late means that the deadline passed
// first.
enum class Received { all, ended, late };

// Reads exactly `size` bytes before `deadline`.
Received receiveBefore(int fd, void* data, std::size_t size, Clock::time_point deadline) {
    char* next = static_cast<char*>(data);
    while (size > 0) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left <= 0)
            return Received::late;
        pollfd ready{fd, POLLIN, 0};
        // The cap keeps the value within poll's int. With 90000 ms left it waits up to 60000, then
        // the loop works out the rest anew.
        const int polled = ::poll(&ready, 1, int(std::min<long long>(left, 60000)));
        if (polled < 0 && errno != EINTR)
            return Received::ended;
        if (polled <= 0)
            continue; // interrupted or timed out: the deadline is checked above
        const ssize_t got = ::recv(fd, next, size, 0);
        if (got < 0 && (errno == EINTR || errno == EAGAIN))
            continue;
        if (got <= 0)
            return Received::ended;
        next += got;
        size -= std::size_t(got);
    }
    return Received::all;
}

// Raw bytes in the machine's own byte order, which serves because both ends run on the same
// machine.
template <typename T> void append(QByteArray& out, T value) {
    out.append(reinterpret_cast<const char*>(&value), sizeof value);
}

} // namespace

HelperProcessPdfText::HelperProcessPdfText(QString program, int timeoutMs,
                                           std::chrono::milliseconds idleLifetime)
    : m_program(std::move(program)), m_timeoutMs(timeoutMs), m_idleLifetime(idleLifetime) {}

HelperProcessPdfText::~HelperProcessPdfText() {
    {
        // Set under the lock, so the reaper cannot check the flag, miss the notification and then
        // sleep on.
        const std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_wake.notify_all();
    if (m_reaper.joinable())
        m_reaper.join();
    // No lock is needed once the reaper has been joined.
    for (const Helper& helper : m_idle)
        end(helper);
}

std::optional<QStringList> HelperProcessPdfText::firstPages(const QString& path, int maxPages) {
    const QFileInfo info(path);
    // Regular files only: a fifo would block the reader until the timeout.
    if (m_program.isEmpty() || maxPages < 1 || !info.isFile())
        return std::nullopt;
    const QByteArray file = QFile::encodeName(info.absoluteFilePath());
    if (quint32(file.size()) > pdftext::kMaxPathBytes)
        return std::nullopt;
    // Page limit, path length, path: three pages of "/a.pdf" make 4 + 4 + 6 = 14 bytes.
    QByteArray request;
    append(request, std::uint32_t(maxPages));
    append(request, std::uint32_t(file.size()));
    request.append(file);

    std::optional<Helper> helper = takeIdleHelper();
    const bool reused = helper.has_value();
    if (!reused)
        helper = startHelper();
    if (!helper)
        return std::nullopt;
    QStringList pages;
    Exchange result = exchange(*helper, request, maxPages, pages);
    // An idle helper may have been killed meanwhile (out of memory, by hand): one fresh try then.
    if (result == Exchange::gone && reused) {
        end(*helper);
        helper = startHelper();
        if (!helper)
            return std::nullopt;
        // pages is still empty here, because gone is returned before a page is appended. The
        // second try gets a full timeout of its own.
        result = exchange(*helper, request, maxPages, pages);
    }
    // An unreadable PDF is still a complete answer, so the helper can serve again. After a
    // failure, leftover bytes could be taken for the next file's answer.
    if (result == Exchange::pages || result == Exchange::unreadable)
        giveBack(*helper);
    else
        end(*helper);
    return result == Exchange::pages ? std::optional(pages) : std::nullopt;
}

HelperProcessPdfText::Exchange HelperProcessPdfText::exchange(const Helper& helper, const QByteArray& request,
                                                              int maxPages, QStringList& pages) const {
    // One deadline for all the reads together, not a new one per page.
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(m_timeoutMs);
    if (!pdftext::sendAll(helper.socket, request.constData(), std::size_t(request.size())))
        return Exchange::gone;
    std::int32_t count = 0;
    // A timeout is failed, not gone, so a PDF that is too slow is not tried a second time.
    if (const Received received = receiveBefore(helper.socket, &count, sizeof count, deadline);
        received != Received::all)
        return received == Received::ended ? Exchange::gone : Exchange::failed;
    if (count == pdftext::kUnreadable)
        return Exchange::unreadable;
    if (count < 0 || count > maxPages)
        return Exchange::failed;
    QByteArray text;
    for (int index = 0; index < count; ++index) {
        // The length is checked before the buffer is resized, so a broken one cannot ask for
        // gigabytes. Once the count has arrived, a helper that ends is failed and there is no
        // retry.
        std::uint32_t length = 0;
        if (receiveBefore(helper.socket, &length, sizeof length, deadline) != Received::all ||
            length > kMaxPageBytes)
            return Exchange::failed;
        text.resize(qsizetype(length));
        if (receiveBefore(helper.socket, text.data(), length, deadline) != Received::all)
            return Exchange::failed;
        pages.append(QString::fromUtf8(text));
    }
    return Exchange::pages;
}

std::optional<HelperProcessPdfText::Helper> HelperProcessPdfText::takeIdleHelper() {
    const std::lock_guard lock(m_mutex);
    if (m_idle.empty())
        return std::nullopt;
    // The most recently used: the oldest are the next to end.
    const Helper helper = m_idle.back();
    m_idle.pop_back();
    return helper;
}

std::optional<HelperProcessPdfText::Helper> HelperProcessPdfText::startHelper() const {
    int sockets[2];
    // Close-on-exec from the start: no other helper may inherit this one's end.
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, sockets) != 0)
        return std::nullopt;
    // dup2 clears close-on-exec on the copies, so the helper keeps its socket as standard input
    // and output while the original descriptors close on exec.
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, sockets[1], STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, sockets[1], STDOUT_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    // Signals as a new process has them, whatever this thread blocks or the program ignores.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t none;
    sigset_t all;
    sigemptyset(&none);
    sigfillset(&all);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setsigdefault(&attributes, &all);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    const QByteArray program = QFile::encodeName(m_program);
    char* const arguments[] = {const_cast<char*>(program.constData()), nullptr};
    pid_t pid = -1;
    const int failed = ::posix_spawn(&pid, program.constData(), &actions, &attributes, arguments, environ);
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    ::close(sockets[1]);
    // posix_spawn returns the error number itself, hence strerror(failed) rather than errno.
    if (failed != 0) {
        ::close(sockets[0]);
        qWarning().noquote() << "PDF text helper" << m_program << "not started:" << std::strerror(failed);
        return std::nullopt;
    }
    return Helper{pid, sockets[0], {}};
}

void HelperProcessPdfText::giveBack(Helper helper) {
    helper.idleSince = Clock::now();
    const std::lock_guard lock(m_mutex);
    if (m_stopping) {
        end(helper);
        return;
    }
    m_idle.push_back(helper);
    // The reaper clears m_reaping under the mutex as its last step, so joining it with the mutex
    // held cannot deadlock. A running reaper needs no wake-up: it looks at the list again when its
    // wait ends.
    if (!m_reaping) {
        // The last reaper has left its loop; it only returns now.
        if (m_reaper.joinable())
            m_reaper.join();
        m_reaping = true;
        m_reaper = std::thread([this] { endIdleHelpers(); });
    }
}

void HelperProcessPdfText::end(const Helper& helper) {
    // A helper owns nothing worth a clean exit, and a stuck one would not take one.
    ::close(helper.socket);
    ::kill(helper.pid, SIGKILL);
    // Collects the exit status, without which the killed helper would remain as a zombie; a signal
    // only restarts the wait.
    while (::waitpid(helper.pid, nullptr, 0) < 0 && errno == EINTR) {
    }
}

void HelperProcessPdfText::endIdleHelpers() {
    std::unique_lock lock(m_mutex);
    while (!m_stopping && !m_idle.empty()) {
        const Clock::time_point due = m_idle.front().idleSince + m_idleLifetime;
        if (Clock::now() < due) {
            // The lock is released while waiting, so the front may have been taken or replaced:
            // the loop starts over instead of ending the helper it saw before.
            m_wake.wait_until(lock, due);
            continue;
        }
        const Helper helper = m_idle.front();
        m_idle.erase(m_idle.begin());
        // Already off the list, so no call can take this helper. Ending it waits for the process,
        // which must not hold up calls that need the mutex.
        lock.unlock();
        end(helper);
        lock.lock();
    }
    // Still under the lock that saw the list empty, so a helper given back next finds the flag
    // cleared and starts a new reaper.
    m_reaping = false;
}

PdfText& PdfText::system() {
    // Built in place from the lambda's return value; the class holds a mutex and can be neither
    // copied nor moved.
    static HelperProcessPdfText text = [] {
        const QString helper = LoadableModule::directory() + QStringLiteral("/kelvane-pdftext");
        const QFileInfo info(helper);
        const bool found = info.isFile() && info.isExecutable();
        if (!found)
            qWarning().noquote() << "PDF text helper not found at" << info.absoluteFilePath();
        // Without it every PDF reads as one that cannot be opened.
        return HelperProcessPdfText(found ? info.absoluteFilePath() : QString(), 10000,
                                    std::chrono::seconds(5));
    }();
    return text;
}

} // namespace kelvane
