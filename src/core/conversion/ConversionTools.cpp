/*
 * Binds the conversions to the real system services and puts one gate before every program start.
 */
#include "core/conversion/ConversionTools.h"

#include "platform/FileOps.h"
#include "platform/ProcessRunner.h"

namespace kelvane {

ConversionTools ConversionTools::system() {
    return {&FileOps::system(), &ProcessRunner::system(), &ProcessRunner::findInProgramFolders, {}};
}

QString ConversionTools::findExecutable(const QString& name) const {
    return finder ? finder(name) : QString();
}

int ConversionTools::runProcess(const QString& program, const QStringList& args, int timeoutMs) const {
    return run(program, args, timeoutMs).status();
}

ProcessResult ConversionTools::run(const QString& program, const QStringList& args, int timeoutMs) const {
    // An empty program is what findExecutable gives for a missing tool, so its result can be
    // passed on untested and ends as a failed run.
    if (!runner || program.isEmpty() || isCancelled())
        return {};
    return runner->runDiscardingOutput(program, args, timeoutMs);
}

} // namespace kelvane
