#pragma once

#include <QString>
#include <QStringList>

#include <functional>

namespace kelvane {

class FileOps;
class ProcessRunner;
struct ProcessResult;

// What the conversions reach outside the process with: the file operations, the program runner
// and the finder of optional programs (cwebp, ffmpeg, lame), all injectable for tests, and whether
// to stop. A value: copies share the same services and may be used from any thread.
struct ConversionTools {
    FileOps* files = nullptr;
    ProcessRunner* runner = nullptr;
    // A bare program name to its full path, or empty when it is not installed.
    std::function<QString(const QString&)> finder;
    // True once the conversion is to stop (its job was cancelled, as at quit): no further program
    // starts, no fallback runs and no output is committed. Absent: never.
    std::function<bool()> cancelled;

    // Ten minutes: far beyond any sane conversion, yet a hung converter cannot hold the queue.
    static constexpr int kDefaultTimeoutMs = 10 * 60 * 1000;

    // The real file system, processes and the fixed program folders.
    static ConversionTools system();

    QString findExecutable(const QString& name) const;
    bool isCancelled() const { return cancelled && cancelled(); }
    // The program's exit status: 0 is success, anything else (-1 when it could not start, was
    // stopped at the timeout or the conversion was cancelled) is failure. No shell, no input,
    // output discarded.
    int runProcess(const QString& program, const QStringList& args, int timeoutMs = kDefaultTimeoutMs) const;
    // The same run, telling also how it ended (at its time limit, for one); not started once cancelled.
    ProcessResult run(const QString& program, const QStringList& args, int timeoutMs = kDefaultTimeoutMs) const;
};

} // namespace kelvane
