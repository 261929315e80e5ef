/*
 * Maps the standard folders to fixed paths below one root, so a test can keep them in a directory
 * of its own. The getters build text without looking at the disk, and Documents alone can be
 * redirected.
 */
#pragma once

#include "platform/StandardFolders.h"

#include <QDir>

namespace kelvane::test {

// Standard folders below a root of the test's choosing (created on construction).
class FakeStandardFolders final : public StandardFolders {
public:
    explicit FakeStandardFolders(const QString& root) : m_root(root) {
        // mkpath() creates missing parents too, so the root itself need not exist yet. "Public" is
        // not in this list, although publicShare() returns a path for it.
        for (const char* sub : {"Desktop", "Documents", "Pictures", "Videos", "Downloads", "Music",
                                ".local/share", ".config", ".cache"})
            QDir().mkpath(m_root + QLatin1Char('/') + QLatin1String(sub));
    }

    QString home() const override { return m_root; }
    QString desktop() const override { return m_root + QStringLiteral("/Desktop"); }
    QString documents() const override {
        // Tests for null, not for empty: a null text means no override and gives the default,
        // while setDocuments("") stores an empty text that is returned as it is.
        return m_documents.isNull() ? m_root + QStringLiteral("/Documents") : m_documents;
    }
    QString pictures() const override { return m_root + QStringLiteral("/Pictures"); }
    QString movies() const override { return m_root + QStringLiteral("/Videos"); }
    QString downloads() const override { return m_root + QStringLiteral("/Downloads"); }
    QString music() const override { return m_root + QStringLiteral("/Music"); }
    QString publicShare() const override { return m_root + QStringLiteral("/Public"); }
    QString applicationSupport() const override { return m_root + QStringLiteral("/.local/share"); }
    QString config() const override { return m_root + QStringLiteral("/.config"); }
    QString cache() const override { return m_root + QStringLiteral("/.cache"); }

    // An unset Documents folder reads as empty text.
    void setDocuments(const QString& path) { m_documents = path; }

private:
    QString m_root;
    QString m_documents;
};

} // namespace kelvane::test
