#include "platform/ScreenshotLocations.h"

#include "platform/StandardFolders.h"
#include "platform/linux/DesktopCaptureNames.h"

#include <QFileInfo>
#include <QMutex>

namespace kelvane {

namespace {

// The desktops' screenshot tools save into a Pictures subfolder: GNOME's is named in the session's
// language by its own catalog, the others' is "Screenshots". The translated folder is the location
// whether it exists yet or not (the tool makes it at the first capture, and the watch arms it
// then); an English one beside it, made by another tool or by our own clean-up, is the last
// location. None offers a floating-thumbnail preference, so that write is only remembered.
class DesktopScreenshotLocations final : public ScreenshotLocations {
public:
    DesktopScreenshotLocations(const StandardFolders& folders, DesktopCaptureNames names)
        : m_folders(folders), m_names(std::move(names)) {}

    std::optional<QString> location() const override {
        const QString pictures = m_folders.pictures();
        if (!m_folders.isUsable(pictures))
            return std::nullopt;
        return pictures + QLatin1Char('/') + m_names.screenshotsFolder();
    }

    std::optional<QString> locationLast() const override {
        const QString english = QStringLiteral("Screenshots");
        const QString pictures = m_folders.pictures();
        if (m_names.screenshotsFolder() == english || !m_folders.isUsable(pictures))
            return std::nullopt;
        const QString folder = pictures + QLatin1Char('/') + english;
        return QFileInfo(folder).isDir() ? std::optional(folder) : std::nullopt;
    }

    void writeShowThumbnail(bool show) override {
        QMutexLocker lock(&m_mutex);
        m_lastShowThumbnail = show;
    }

private:
    const StandardFolders& m_folders;
    const DesktopCaptureNames m_names;
    QMutex m_mutex;
    std::optional<bool> m_lastShowThumbnail;
};

} // namespace

std::unique_ptr<ScreenshotLocations> makeDesktopScreenshotLocations(const StandardFolders& folders,
                                                                    const DesktopCaptureNames& names) {
    return std::make_unique<DesktopScreenshotLocations>(folders, names);
}

ScreenshotLocations& ScreenshotLocations::system() {
    static const std::unique_ptr<ScreenshotLocations> locations =
        makeDesktopScreenshotLocations(StandardFolders::system(), DesktopCaptureNames::session());
    return *locations;
}

} // namespace kelvane
