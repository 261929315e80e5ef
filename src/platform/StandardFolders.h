#pragma once

#include <QString>

namespace kelvane {

// The user's standard folders (XDG). Movies is the Videos folder; application support is
// XDG_DATA_HOME.
class StandardFolders {
public:
    virtual ~StandardFolders() = default;

    virtual QString home() const = 0;
    virtual QString desktop() const = 0;
    virtual QString documents() const = 0;
    virtual QString pictures() const = 0;
    virtual QString movies() const = 0;
    virtual QString downloads() const = 0;
    virtual QString music() const = 0;
    // The folder the user shares with others (XDG_PUBLICSHARE_DIR, "Public").
    virtual QString publicShare() const = 0;
    virtual QString applicationSupport() const = 0;
    virtual QString config() const = 0;
    // The user's cache folder (XDG_CACHE_HOME).
    virtual QString cache() const = 0;

    // The program's own data folder, "Pindle" under application support.
    QString programData() const;

    // `path` with a leading "~" standing for the home folder expanded.
    QString expandingTilde(const QString& path) const;

    // A standard folder that is unset resolves to the home folder or "/": it must never be
    // watched or filed into as if it were a real folder of its own.
    bool isUsable(const QString& folder) const;

    static StandardFolders& system();
};

} // namespace kelvane
