#include "platform/ImageFiles.h"

#include "platform/HeifCodec.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kelvane {

namespace {

// O_NONBLOCK keeps open() from waiting for a writer on a FIFO; fstat then decides on the opened
// object itself, so nothing can be swapped in between a check and the read. -1 when refused.
int openRegular(const QString& path, qint64 maxBytes, struct stat& st) {
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
        return -1;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size > maxBytes) {
        ::close(fd);
        return -1;
    }
    return fd;
}

} // namespace

bool openRegularImageFile(const QString& path, QFile& file) {
    struct stat st {};
    const int fd = openRegular(path, kMaxImageFileBytes, st);
    if (fd < 0)
        return false;
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return false;
    }
    return true;
}

std::optional<QSize> imageFileSize(const QString& path, bool upright) {
    QFile file;
    if (!openRegularImageFile(path, file))
        return std::nullopt;
    // Read through this open file, which was checked to be a regular one.
    if (isHeifImage(file.peek(kHeifHeaderBytes))) {
        const QSize size = HeifCodec::system().imageSize(QStringLiteral("/proc/self/fd/%1").arg(file.handle()));
        return size.isValid() ? std::optional(size) : std::nullopt;
    }
    QImageReader reader(&file);
    // The SVG reader parses the whole document for its size: it is checked whole first.
    QBuffer document;
    if (QImageReader::imageFormat(&file).startsWith("svg")) {
        const std::optional<QByteArray> checked = checkedImageBytes(file.readAll());
        if (!checked)
            return std::nullopt;
        document.setData(*checked);
        document.open(QIODevice::ReadOnly);
        reader.setDevice(&document);
    }
    reader.setAutoTransform(upright);
    if (!reader.canRead())
        return std::nullopt;
    QSize size = reader.size();
    if (upright && size.isValid() &&
        reader.transformation().testFlag(QImageIOHandler::TransformationRotate90))
        size.transpose();
    return size;
}

bool isStoredTurned(const QString& path) {
    QFile file;
    if (!openRegularImageFile(path, file))
        return false;
    // SVG has no orientation tag; its reader would parse the whole document.
    if (QImageReader::imageFormat(&file).startsWith("svg"))
        return false;
    QImageReader reader(&file);
    return reader.canRead() && reader.transformation() != QImageIOHandler::TransformationNone;
}

std::optional<QByteArray> readRegularFile(const QString& path, qint64 maxBytes) {
    struct stat st {};
    const int fd = openRegular(path, maxBytes, st);
    if (fd < 0)
        return std::nullopt;
    QByteArray bytes;
    bytes.reserve(static_cast<qsizetype>(st.st_size));
    char chunk[65536];
    for (;;) {
        const ssize_t n = ::read(fd, chunk, sizeof chunk);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            ::close(fd);
            return std::nullopt;
        }
        if (n == 0)
            break;
        if (bytes.size() + n > maxBytes) {
            ::close(fd);
            return std::nullopt;
        }
        bytes.append(chunk, n);
    }
    ::close(fd);
    return bytes;
}

} // namespace kelvane
