#pragma once

#include "core/explorer/GooglePhotosTakeoutService.h"

#include <functional>

namespace kelvane {

// The matches an explorer selection gives: folders are scanned whole; media files and sidecars
// are paired by name within their folder. Every media file appears once, however often the
// selection names it (itself, its folder, its sidecar).
QList<TakeoutMatchResult> collectTakeoutMatches(const GooglePhotosTakeoutService& service,
                                                const QStringList& paths);

// Looks up the sidecar of `path` on the one serial background queue of the tree's checks and
// hands the result to `onMainThread` on the main thread when a sidecar was found.
void checkTakeoutPairInBackground(const QString& path,
                                  std::function<void(const TakeoutMatchResult&)> onMainThread);

} // namespace kelvane
