#pragma once

#include "core/explorer/metadata/GooglePhotosTakeoutService.h"

#include <functional>
#include <memory>

class QThreadPool;

namespace kelvane {

// The matches an explorer selection gives: folders are scanned whole; media files and sidecars
// are paired by name within their folder. Every media file appears once, however often the
// selection names it (itself, its folder, its sidecar).
QList<TakeoutMatchResult> collectTakeoutMatches(const GooglePhotosTakeoutService& service,
                                                const QStringList& paths);

// Looks up the sidecar of `path` on the one serial background queue of the tree's checks
// ("com.kelvane.takeout-match") and hands the result to `onMainThread` on the main thread when a
// sidecar was found. Checks whose `owner` is gone by the time the queue reaches them are skipped.
void checkTakeoutPairInBackground(const QString& path, std::weak_ptr<const void> owner,
                                  std::function<void(const TakeoutMatchResult&)> onMainThread);

// The queue of the tree's checks, for waiting on it.
QThreadPool& takeoutMatchQueue();

} // namespace kelvane
