#pragma once

#include "core/conversion/ConversionTools.h"

#include <QString>
#include <QStringList>

#include <atomic>

namespace kelvane {

// What one conversion of dropped files produced.
struct FileConversionResult {
    QStringList outputs; // one per file that converted, in the order of the sources
    int failures = 0;
    int skipped = 0; // sources already in the target format
    // Why files failed, one sentence each, where the count alone would hide what happened.
    QStringList notices;

    bool failed() const { return failures > 0; }
    // The files that counted: every source that was not skipped.
    int attempted() const { return static_cast<int>(outputs.size()) + failures; }
};

// The conversion block: converts files one after another, each by the first route that applies
// to its source and the target. Synchronous; runs on a worker. Never overwrites anything. Once
// the tools say it is cancelled, the file at hand commits nothing and no further file starts.
class FileConversion {
public:
    explicit FileConversion(ConversionTools tools);

    // `target` in any alias form, or "unzip".
    FileConversionResult run(const QStringList& files, const QString& target) const;

    // Copies each item next to itself as "<name> copy.<ext>", "<name> copy 2.<ext>", ...; folders
    // with their contents, links as links. The copies made; failures are skipped. Once `cancel` is
    // set no further item starts and the one on the way leaves nothing behind.
    static QStringList duplicate(FileOps& files, const QStringList& paths, const std::atomic_bool* cancel = nullptr);

private:
    ConversionTools m_tools;
};

} // namespace kelvane
