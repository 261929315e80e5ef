#pragma once

#include <QString>

#include <optional>

namespace kelvane {

class InstallRoot;

// The outcome of looking for the install the running program belongs to.
struct InstallRootLookup {
    std::optional<InstallRoot> root() const;
    QString path;    // the root folder when found
    QString refusal; // why the program cannot update itself in place; empty when it can
};

// A per-user install: <root>/versions/<name>/bin/kelvane for each version, <root>/current a
// relative link to the active versions/<name> and <root>/previous to the one before it (the
// rollback). Only `current` and `previous` are ever replaced, each by an atomic rename of a new
// link; a version folder is never written once it is in place.
class InstallRoot {
public:
    explicit InstallRoot(const QString& path) : m_path(path) {}

    // The install that `executable` (links resolved) runs from. Refused when run as root, when the
    // path is not laid out as above, when `executable` is not the current version, or when a
    // folder of the install belongs to another account than `userId` or is writable by everyone.
    static InstallRootLookup locate(const QString& executable, quint32 userId, bool runningAsRoot);
    // The same for this process and its real account.
    static InstallRootLookup locateRunning();
    // The root when `executable` (links resolved) is laid out as above and is the current version;
    // nothing else is checked.
    static std::optional<QString> rootOf(const QString& executable);

    QString path() const { return m_path; }
    // The program that `current` names.
    QString currentBinary() const;
    // Where `current` and `previous` point (relative link texts); empty when absent.
    QString currentTarget() const;
    QString previousTarget() const;

    // A new private (0700) folder inside the root for one download and unpacking.
    std::optional<QString> createStaging(QString* error = nullptr) const;
    // Removes a folder made by createStaging; anything else is left alone.
    void discardStaging(const QString& staging) const;

    // What activate changed, so it can be undone.
    struct Switch {
        QString versionFolder;  // absolute path of the new versions/<name>
        QString oldCurrent;     // link texts before the switch
        QString oldPrevious;
    };

    // Moves the unpacked `tree` to versions/<version> (a free name beside it when that is taken;
    // nothing is replaced), points `previous` at the old current and then `current` at it.
    std::optional<Switch> activate(const QString& tree, const QString& version, QString* error = nullptr) const;
    // Puts `current` and `previous` back as they were and removes the version activate added.
    bool rollBack(const Switch& change, QString* error = nullptr) const;
    // Removes every version but the current and the previous one, and leftover staging folders.
    void prune() const;

    static constexpr const char* kBinary = "bin/kelvane";

private:
    QString m_path;
};

inline std::optional<InstallRoot> InstallRootLookup::root() const {
    if (!refusal.isEmpty() || path.isEmpty())
        return std::nullopt;
    return InstallRoot(path);
}

} // namespace kelvane
