#include "platform/ScreenCaptureMarks.h"

#include "platform/linux/DesktopCaptureNames.h"

#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <cerrno>
#include <cstdio>
#include <sys/stat.h>
#include <sys/xattr.h>

namespace kelvane {

namespace {

// Browsers record a download's origin in this attribute; the desktops' screenshot tools leave no
// attribute of their own, so a capture is known by the name its tool gives it.
constexpr char kOriginAttribute[] = "user.xdg.origin.url";

const QStringList kImageExtensions = {QStringLiteral("png"),  QStringLiteral("jpg"),  QStringLiteral("jpeg"),
                                      QStringLiteral("webp"), QStringLiteral("heic"), QStringLiteral("tiff")};
const QStringList kRecordingExtensions = {QStringLiteral("webm"), QStringLiteral("mp4"),
                                          QStringLiteral("mkv"), QStringLiteral("mov")};

class XattrScreenCaptureMarks final : public ScreenCaptureMarks {
public:
    explicit XattrScreenCaptureMarks(DesktopCaptureNames names) : m_names(std::move(names)) {}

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

    // Only a regular file can be a capture: an image named as the tool names screenshots, or a
    // video named as it names recordings. Folders, links and other kinds never are.
    bool hasScreenshotAttribute(const QString& path) const override {
        struct stat st {};
        if (::lstat(QFile::encodeName(path).constData(), &st) != 0) {
            if (errno != ENOENT)
                std::printf("Unable to check screenshot metadata: %s, errno %d\n", qPrintable(path), errno);
            return false;
        }
        if (!S_ISREG(st.st_mode))
            return false;
        const QString name = QFileInfo(path).fileName();
        const QString ext = QFileInfo(path).suffix().toLower();
        if (kImageExtensions.contains(ext))
            return m_names.isScreenshotName(name);
        if (kRecordingExtensions.contains(ext))
            return m_names.isScreencastName(name);
        return false;
    }

private:
    const DesktopCaptureNames m_names;
};

} // namespace

std::unique_ptr<ScreenCaptureMarks> makeDesktopScreenCaptureMarks(const DesktopCaptureNames& names) {
    return std::make_unique<XattrScreenCaptureMarks>(names);
}

ScreenCaptureMarks& ScreenCaptureMarks::system() {
    static const std::unique_ptr<ScreenCaptureMarks> marks =
        makeDesktopScreenCaptureMarks(DesktopCaptureNames::session());
    return *marks;
}

} // namespace kelvane
