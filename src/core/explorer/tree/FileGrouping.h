#pragma once

#include "core/explorer/model/ExplorerDependencies.h"
#include "core/explorer/tree/FileGroupKey.h"
#include "core/explorer/tree/TreeFileNode.h"

#include <QDateTime>
#include <QList>
#include <QLocale>
#include <QString>

#include <optional>

namespace kelvane {

// A section title of the grouped list and its place: lower ranks come first.
struct GroupLabel {
    QString title;
    double rank = 0;

    friend bool operator==(const GroupLabel&, const GroupLabel&) = default;
};

// One titled section of the grouped list.
struct FileGroupSection {
    QString title;
    TreeFileNodeList nodes;

    const QString& id() const { return title; }
};

// The labels that put a node under section titles, and the item facts the list shows beside
// them. Labels are computed afresh at every call, with no cache.
class FileGrouping {
public:
    explicit FileGrouping(const ExplorerDependencies& deps) : m_deps(deps) {}

    // The node's labels for the key: none for `none`, one per tag for `tags`, else one.
    QList<GroupLabel> labels(FileGroupKey key, const TreeFileNode& node, const QDateTime& now) const;

    // When the file was last opened.
    std::optional<QDateTime> lastUsedDate(const QString& url) const;
    // The file's tag names; empty when it has none or they cannot be read.
    QStringList tagNames(const QString& url) const;
    // An image's pixel size as "4032 × 3024".
    std::optional<QString> pixelDimensions(const QString& url) const;

    static GroupLabel sizeLabel(qint64 bytes);
    // Today, Yesterday, Previous 7 Days, Previous 30 Days, then one section per month, named in
    // the locale's language.
    static GroupLabel dateLabel(const QDateTime& date, const QDateTime& now, const QLocale& locale);
    static GroupLabel nameLabel(const QString& name);

private:
    std::optional<QString> applicationName(const TreeFileNode& node) const;
    QLocale interfaceLocale() const;

    ExplorerDependencies m_deps;
};

} // namespace kelvane
