#pragma once

#include <QString>

#include <optional>

class QThreadPool;

namespace kelvane {

class ItemFacts;

// Folder and package sizes: the capped subtree walk, the process-wide cache of its results and
// the one serial queue the walks run on.
class FolderSizeWalk {
public:
    // At most this many entries (folders included) are handled per walk, so a huge folder shows a
    // partial total instead of keeping the queue busy.
    static constexpr int maxEntries = 5000;

    // Sums the sizes of the files below `folder`: hidden items and the contents of packages below
    // the top are skipped, links are counted as links. Nothing when the folder cannot be opened.
    static std::optional<qint64> sum(const ItemFacts& facts, const QString& folder);

    static std::optional<qint64> cached(const QString& folder);
    static void store(const QString& folder, qint64 size);

    // The serial, low-priority queue of the walks ("com.kelvane.folder-size").
    static QThreadPool& queue();
};

} // namespace kelvane
