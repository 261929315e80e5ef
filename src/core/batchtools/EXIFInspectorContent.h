#pragma once

#include "core/explorer/metadata/FileEXIFInfo.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <functional>
#include <optional>

namespace kelvane {

// One line of the inspector: a label, its value and whether it is shown in orange.
struct EXIFRow {
    QString label;
    QString value;
    bool highlight = false;

    friend bool operator==(const EXIFRow&, const EXIFRow&) = default;
};

// What the EXIF and GPS inspector shows for one file. Linux keeps no settable creation date: the
// birth time is shown as it is, and the capture date is compared with the modification time, the
// date the date tools set.
struct EXIFInspectorContent {
    QString fileName;
    QString dimensions; // "4032 × 3024", empty when unknown
    QString sizeText;
    QList<EXIFRow> camera; // empty: no camera section
    bool dateMismatch = false;
    QList<EXIFRow> timestamps;
    std::optional<QString> coordinates; // "48.85837, -2.29448"; none: no GPS
    std::optional<QUrl> mapLink;        // a geo: link to open the place in a map application

    static EXIFInspectorContent from(const FileEXIFInfo& info);
};

// The files a strip started from the inspector works on: the selection when there is one, else
// the inspected file. In path order, so a confirmation lists them predictably.
QStringList stripTargets(const QSet<QString>& selection, const QString& inspected);

// The inspected file: the focused item, else one of the selected items, else none.
QString inspectedPath(const QString& focused, const QSet<QString>& selection);

// The inspector's readings by file. A reading is kept while the file's size, modification and
// change times and the inspector's refresh tick stay the same, so redraws never read the file
// again; any change to the file (a strip or a date sync) gives a new reading.
class EXIFInspectorCache {
public:
    using Reader = std::function<FileEXIFInfo(const QString& path)>;
    explicit EXIFInspectorCache(Reader reader) : m_reader(std::move(reader)) {}

    FileEXIFInfo info(const QString& path, int refreshTick);
    void clear() { m_entries.clear(); }
    int reads() const { return m_reads; }

private:
    struct Key {
        qint64 size = -1;
        qint64 modifiedMs = 0;
        qint64 changedMs = 0;
        int tick = 0;
        bool exists = false;
        friend bool operator==(const Key&, const Key&) = default;
    };
    struct Entry {
        Key key;
        FileEXIFInfo info;
    };

    Reader m_reader;
    QHash<QString, Entry> m_entries;
    int m_reads = 0;
};

} // namespace kelvane
