/*
 * Names the user's standard folders on Linux through QStandardPaths. Apart from home, each getter
 * passes its location to one helper, which asks Qt and cleans the path. Nothing is stored, so each
 * call asks again.
 */
#include "platform/StandardFolders.h"

#include <QDir>
#include <QStandardPaths>

namespace kelvane {

namespace {

class XdgStandardFolders final : public StandardFolders {
public:
    QString home() const override { return QDir::homePath(); }
    QString desktop() const override { return location(QStandardPaths::DesktopLocation); }
    QString documents() const override { return location(QStandardPaths::DocumentsLocation); }
    QString pictures() const override { return location(QStandardPaths::PicturesLocation); }
    QString movies() const override { return location(QStandardPaths::MoviesLocation); }
    QString downloads() const override { return location(QStandardPaths::DownloadLocation); }
    QString music() const override { return location(QStandardPaths::MusicLocation); }
    QString publicShare() const override { return location(QStandardPaths::PublicShareLocation); }
    // The Generic locations leave out the application's name: by default these three are
    // ~/.local/share, ~/.config and ~/.cache.
    QString applicationSupport() const override { return location(QStandardPaths::GenericDataLocation); }
    QString config() const override { return location(QStandardPaths::GenericConfigLocation); }
    QString cache() const override { return location(QStandardPaths::GenericCacheLocation); }

private:
    static QString location(QStandardPaths::StandardLocation which) {
        // This only names the folder and does not create it, so a caller can't count on it being
        // there.
        return QDir::cleanPath(QStandardPaths::writableLocation(which));
    }
};

} // namespace

StandardFolders& StandardFolders::system() {
    static XdgStandardFolders folders;
    return folders;
}

} // namespace kelvane
