#pragma once

#include "platform/ItemFacts.h"

#include <QHash>
#include <QMutex>

#include <atomic>

namespace kelvane::test {

// The real item facts over the test's files, with kind texts of the test's choosing (none by
// default, so the fallback kinds show) and counts of the examinations made.
class FakeItemFacts final : public ItemFacts {
public:
    std::optional<std::vector<ItemInfo>> listFolder(const QString& folder) const override {
        auto items = ItemFacts::system().listFolder(folder);
        if (items)
            stats += static_cast<int>(items->size());
        return items;
    }
    ItemInfo info(const QString& path) const override {
        ++stats;
        return ItemFacts::system().info(path);
    }
    QString kindText(const QString& fileName) const override {
        QMutexLocker lock(&m_mutex);
        const qsizetype dot = fileName.lastIndexOf(QLatin1Char('.'));
        return m_kinds.value(dot >= 0 ? fileName.mid(dot + 1).toLower() : QString());
    }
    std::optional<QSize> pixelSize(const QString& path) const override {
        return ItemFacts::system().pixelSize(path);
    }
    bool walk(const QString& folder,
              const std::function<WalkStep(const QString&, const ItemInfo&)>& visit) const override {
        return ItemFacts::system().walk(folder, visit);
    }

    // The kind text for files with this (lower-case) extension.
    void setKind(const QString& ext, const QString& kind) {
        QMutexLocker lock(&m_mutex);
        m_kinds.insert(ext, kind);
    }

    mutable std::atomic<int> stats{0}; // items examined on the calling thread

private:
    mutable QMutex m_mutex;
    QHash<QString, QString> m_kinds;
};

} // namespace kelvane::test
