#pragma once

#include "platform/PdfText.h"

#include <QHash>
#include <QMutex>

namespace kelvane::test {

// Page texts by path; a path without an entry cannot be opened.
class FakePdfText final : public PdfText {
public:
    std::optional<QStringList> firstPages(const QString& path, int maxPages) override {
        QMutexLocker lock(&m_mutex);
        ++calls;
        const auto it = pages.constFind(path);
        if (it == pages.constEnd())
            return std::nullopt;
        return it->mid(0, maxPages);
    }

    QHash<QString, QStringList> pages;
    int calls = 0;

private:
    QMutex m_mutex;
};

} // namespace kelvane::test
