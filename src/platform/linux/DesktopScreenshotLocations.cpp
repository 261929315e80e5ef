#include "platform/ScreenshotLocations.h"

#include "platform/StandardFolders.h"

#include <QFileInfo>
#include <QMutex>

namespace kelvane {

namespace {

// The desktops' screenshot tools save into Pictures/Screenshots; none of them records a last
// location or offers a floating-thumbnail preference, so that write is only remembered.
class DesktopScreenshotLocations final : public ScreenshotLocations {
public:
    std::optional<QString> location() const override {
        const QString folder = StandardFolders::system().pictures() + QStringLiteral("/Screenshots");
        if (!StandardFolders::system().isUsable(StandardFolders::system().pictures()) ||
            !QFileInfo(folder).isDir())
            return std::nullopt;
        return folder;
    }

    std::optional<QString> locationLast() const override { return std::nullopt; }

    void writeShowThumbnail(bool show) override {
        QMutexLocker lock(&m_mutex);
        m_lastShowThumbnail = show;
    }

private:
    QMutex m_mutex;
    std::optional<bool> m_lastShowThumbnail;
};

} // namespace

ScreenshotLocations& ScreenshotLocations::system() {
    static DesktopScreenshotLocations locations;
    return locations;
}

} // namespace kelvane
