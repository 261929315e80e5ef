#pragma once

#include "platform/DragOffers.h"

namespace kelvane::test {

class FakeDragOffers final : public DragOffers {
public:
    bool available = true;
    quint64 count = 0;
    QStringList files;

    bool isAvailable() const override { return available; }
    quint64 changeCount() override { return count; }
    QStringList offeredFiles() override { return files; }

    // A program starts a drag offering `offered`.
    void offer(const QStringList& offered) {
        files = offered;
        ++count;
        emit dragOffered();
    }
};

} // namespace kelvane::test
