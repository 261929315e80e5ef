#pragma once

#include "core/conversion/ConversionTools.h"

#include <QByteArray>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class QFile;
class QTemporaryDir;

namespace kelvane {

class FileOps;
class InFlightTemporary;

// Where a source's outputs go and what they are called.
struct OutputName {
    QString baseDir;  // the source's folder
    QString baseName; // its name without the last extension ("backup.tar.gz" -> "backup.tar")

    static OutputName of(const QString& sourcePath);
};

// Candidate `attempt` for a new output: 0 is "<base>.<ext>", n is "<base>_<n>.<ext>" (no dot for
// an empty extension). A base ending in ".tar" loses it for "tar.gz"; an empty base is "Converted".
QString outputCandidate(const QString& baseDir, const QString& baseName, const QString& ext, int attempt);

// The first candidate nothing exists at right now. Creates nothing: writers go through
// writeOutputBytes or StagedOutput, which take the next free name if this one is taken meanwhile.
QString uniqueOutputURL(const QString& baseDir, const QString& baseName, const QString& ext);

// Creates the output file exclusively: `fill` writes a hidden temporary file in `baseDir` (it
// returns an error text, empty on success), which then moves without replacing to the first free
// candidate. The path used; nothing is left behind on failure.
std::optional<QString> writeOutputFile(FileOps& files, const QString& baseDir, const QString& baseName,
                                       const QString& ext, const std::function<QString(QFile&)>& fill);

// Creates the output file holding `bytes` exclusively (hidden temporary file in `baseDir`, then a
// no-replace move to the first free candidate). The path used; nothing is left behind on failure.
std::optional<QString> writeOutputBytes(FileOps& files, const QString& baseDir, const QString& baseName,
                                        const QString& ext, const QByteArray& bytes);

// A place for a program or a step to write one output (file or folder) before it is named: a
// private hidden folder inside the destination folder, so the final move never crosses file
// systems. commit() moves the result to the first free candidate; whatever is not committed is
// removed with the staging folder.
class StagedOutput {
public:
    StagedOutput(const ConversionTools& tools, const QString& baseDir, const QString& baseName,
                 const QString& ext);
    ~StagedOutput();
    StagedOutput(const StagedOutput&) = delete;
    StagedOutput& operator=(const StagedOutput&) = delete;

    bool isValid() const;
    // Where to write: inside the staging folder, named like the wanted output.
    QString path() const { return m_path; }
    // Moves what is at path() to its final name. Nothing when there is nothing to move, every
    // candidate was taken, the conversion was cancelled or its staging folder was abandoned.
    std::optional<QString> commit();

    // For quitting: removes the staging folders of outputs still being made, so none stays in a
    // user's folder when the program ends before its conversion does. Those are never committed,
    // even when their step goes on writing.
    static void removeAbandoned();

private:
    ConversionTools m_tools;
    QString m_baseDir;
    QString m_baseName;
    QString m_ext;
    std::unique_ptr<QTemporaryDir> m_staging;
    std::unique_ptr<InFlightTemporary> m_inFlight; // for a program that ends at once
    QString m_path;
};

} // namespace kelvane
