/*
 * Forwards the file operations to FileOps::system(), so moves, copies and trashing act on the real
 * disk, and steps in for creationDate() alone. A test calls setCreationDate() first; later lookups
 * of that path answer from the map, and other paths fall through to the real date.
 */
#pragma once

#include "platform/FileOps.h"

#include <QHash>
#include <QMutex>

namespace kelvane::test {

// The real file operations, with creation dates that a test can set per path.
class FakeFileOps : public FileOps {
public:
    MoveResult moveNoReplace(const QString& from, const QString& to, QString* error,
                             const std::atomic_bool* cancel) override {
        return FileOps::system().moveNoReplace(from, to, error, cancel);
    }
    MoveResult copyNoReplace(const QString& from, const QString& to, QString* error,
                             const std::atomic_bool* cancel) override {
        return FileOps::system().copyNoReplace(from, to, error, cancel);
    }
    MoveResult placeOwnTemporary(const QString& temporary, const QString& to, QString* error) override {
        return FileOps::system().placeOwnTemporary(temporary, to, error);
    }
    std::optional<FileIdentity> identity(const QString& path) const override {
        return FileOps::system().identity(path);
    }
    std::optional<QString> moveToTrash(const QString& path) override {
        return FileOps::system().moveToTrash(path);
    }
    MoveResult restoreFromTrash(const QString& trashedPath, const QString& to,
                                const std::atomic_bool* cancel) override {
        return FileOps::system().restoreFromTrash(trashedPath, to, cancel);
    }
    QDateTime creationDate(const QString& path) const override {
        {
            // The lock covers the lookup and the copy of the date. It is released at the end of
            // this inner block, so the system call below runs without holding m_mutex.
            QMutexLocker lock(&m_mutex);
            const auto it = m_creationDates.constFind(path);
            if (it != m_creationDates.constEnd())
                return *it;
        }
        return FileOps::system().creationDate(path);
    }
    bool setFileTimes(const QString& path, const QDateTime& modified, const QDateTime& accessed) override {
        return FileOps::system().setFileTimes(path, modified, accessed);
    }

    void setCreationDate(const QString& path, const QDateTime& date) {
        QMutexLocker lock(&m_mutex);
        // A second date for the same path replaces the first. Paths are compared as plain text, so
        // "/a/b" and "/a/./b" are separate entries.
        m_creationDates.insert(path, date);
    }

private:
    mutable QMutex m_mutex;
    QHash<QString, QDateTime> m_creationDates;
};

} // namespace kelvane::test
