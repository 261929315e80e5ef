#pragma once

#include "core/update/ReleaseStatement.h"
#include "platform/ArchiveExtract.h"
#include "platform/InstallRoot.h"

#include <QString>

#include <optional>

namespace kelvane {

struct InstallOutcome {
    std::optional<InstallRoot::Switch> change; // set when the new version is current
    QString failure;
};

// Puts a downloaded release in place: the archive's size and SHA-256 must match the signed
// statement before a byte of it is unpacked; the tree is unpacked inside `staging`, must hold
// bin/kelvane as a regular executable, and only then becomes a version and `current`. Runs on a
// worker thread; touches nothing outside the install root and never the running version's files.
InstallOutcome installRelease(const InstallRoot& root, const QString& staging, const QString& archive,
                              const ReleaseStatement& statement, const ExtractLimits& limits = {});

} // namespace kelvane
