#pragma once

#include <QDateTime>
#include <QSize>
#include <QString>

#include <functional>
#include <optional>
#include <vector>

namespace kelvane {

// What one stat of an item tells. Symbolic links are described as links, never followed.
struct ItemInfo {
    QString name;          // the item's file name
    bool readable = false; // false when the item could not be examined: the other fields are unset
    bool isDirectory = false;
    bool isSymLink = false;
    qint64 size = 0;
    QDateTime modified; // in UTC
    QDateTime created;  // birth time where the file system records one, else the modification time
};

enum class WalkStep { Continue, SkipChildren, Stop };

// Facts about items on disk: listing, kind texts and subtree walks. Thread-safe.
class ItemFacts {
public:
    virtual ~ItemFacts() = default;

    // The direct items of a folder, hidden ones (leading dot) left out, each examined with exactly
    // one stat. Nothing when the folder cannot be listed.
    virtual std::optional<std::vector<ItemInfo>> listFolder(const QString& folder) const = 0;

    // One item, examined like a listed one.
    virtual ItemInfo info(const QString& path) const = 0;

    // The localized kind text for a file name, judged by its name only (no content is read);
    // empty when the type is unknown.
    virtual QString kindText(const QString& fileName) const = 0;

    // The pixel size of an image file read from its header (no decoding); nothing when it is no
    // image file or the header does not say.
    virtual std::optional<QSize> pixelSize(const QString& path) const = 0;

    // Walks the subtree below `folder` depth first, each directory's entries visited before the
    // next entry of its parent, hidden items skipped, links never followed. `visit` gets the path
    // and facts of each entry and says whether to go into a directory or to stop. False when the
    // folder cannot be opened.
    virtual bool
    walk(const QString& folder,
         const std::function<WalkStep(const QString& path, const ItemInfo& info)>& visit) const = 0;

    static ItemFacts& system();
};

} // namespace kelvane
