/*
 * Hands out the two location values the test sets, both unset at first, and records the thumbnail
 * settings written, in order. A write changes neither location.
 */
#pragma once

#include "platform/ScreenshotLocations.h"

#include <QList>

namespace kelvane::test {

class FakeScreenshotLocations final : public ScreenshotLocations {
public:
    std::optional<QString> location() const override { return locationValue; }
    std::optional<QString> locationLast() const override { return locationLastValue; }
    void writeShowThumbnail(bool show) override { showThumbnailWrites.append(show); }

    std::optional<QString> locationValue;
    std::optional<QString> locationLastValue;
    QList<bool> showThumbnailWrites;
};

} // namespace kelvane::test
