#include "platform/ScreenCaptureMarks.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdio>
#include <sys/stat.h>
#include <sys/xattr.h>

namespace kelvane {

namespace {

// Browsers record a download's origin in this attribute; the desktops' screenshot tools name
// their files "Screenshot…" and leave no attribute of their own.
constexpr char kOriginAttribute[] = "user.xdg.origin.url";
constexpr char kCapturePrefix[] = "screenshot";

class XattrScreenCaptureMarks final : public ScreenCaptureMarks {
public:
    bool isNotQuarantined(const QString& path) const override {
        if (::lgetxattr(QFile::encodeName(path).constData(), kOriginAttribute, nullptr, 0) >= 0)
            return false;
        switch (errno) {
        case ENODATA:
        case ENOTSUP: // a file system without attributes cannot carry the mark
            return true;
        case ENOENT:
            return false;
        default:
            std::printf("Unable to check screenshot quarantine attribute: %s, errno %d\n", qPrintable(path),
                        errno);
            return false;
        }
    }

    bool hasScreenshotAttribute(const QString& path) const override {
        struct stat st {};
        if (::lstat(QFile::encodeName(path).constData(), &st) != 0) {
            if (errno != ENOENT)
                std::printf("Unable to check screenshot metadata: %s, errno %d\n", qPrintable(path), errno);
            return false;
        }
        return QFileInfo(path).fileName().startsWith(QLatin1String(kCapturePrefix), Qt::CaseInsensitive);
    }
};

} // namespace

ScreenCaptureMarks& ScreenCaptureMarks::system() {
    static XattrScreenCaptureMarks marks;
    return marks;
}

} // namespace kelvane
