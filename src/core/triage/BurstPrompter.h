#pragma once

#include <QString>

namespace kelvane {

// The question the triage engine asks when a burst of images arrives.
class BurstPrompter {
public:
    virtual ~BurstPrompter() = default;

    // Runs modally on the main thread; true for "Move & Rename All", false for "Leave Untouched"
    // (or any other way of closing the question).
    virtual bool askMoveAndRenameAll() = 0;

    static QString messageText() { return QStringLiteral("Multiple Images Detected (>3 in 30s)"); }
    static QString informativeText() {
        return QStringLiteral(
            "Pindle detected more than 3 images arriving within 30 seconds. Do you want to move "
            "and rename these images to Pictures, or leave them untouched (e.g. for Google Photos "
            "Takeout / batch folders)?");
    }
    static QString leaveButtonTitle() { return QStringLiteral("Leave Untouched"); }
    static QString moveButtonTitle() { return QStringLiteral("Move & Rename All"); }
};

} // namespace kelvane
