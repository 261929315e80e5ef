#pragma once

#include "core/rack/RackPhotoItem.h"

#include <QList>
#include <QSet>

#include <optional>

namespace kelvane {

// The rack on disk: "rack_items.json" (a JSON array of entries, front first) and an "assets"
// folder holding one PNG per item that has neither a file nor text, written when the item is
// taken in. Text squares are rendered again from their text on every load.
class RackStore {
public:
    struct Entry {
        QUuid id;
        std::optional<QString> urlPath;
        QString name;
        QDateTime date;
        bool isPinned = false;
        std::optional<QString> copiedText;
        std::optional<QString> sourceApp;
    };

    explicit RackStore(QString folder);

    QString folder() const { return m_folder; }
    QString storePath() const;
    QString assetPath(const QUuid& id) const;

    // Writes the whole store atomically. A failed write is silent: the next change writes
    // everything again. An asset that is missing is reported (once), never made again from what
    // the rack shows.
    void save(const QList<RackPhotoItem>& items);

    // The restored items in stored order; text squares rendered `displaySide` pixels large. Of
    // files and assets only the headers are read: their items come without display images. A
    // store that cannot be read or decoded restores nothing and is moved aside first, so the next
    // save cannot destroy it.
    QList<RackPhotoItem> load(qint64 textMaxLetters, int displaySide) const;

    static QByteArray encode(const QList<RackPhotoItem>& items);
    // Nothing when any entry is malformed.
    static std::optional<QList<Entry>> decode(const QByteArray& bytes);

private:
    QString m_folder;
    QSet<QUuid> m_reportedMissing;
};

} // namespace kelvane
