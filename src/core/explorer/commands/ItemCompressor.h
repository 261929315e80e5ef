#pragma once

#include "core/common/DomainError.h"

#include <QString>

namespace kelvane {

class FileOps;
class JobControl;

// Compresses one file or folder into a zip archive beside it, holding the item under its own name
// as the top-level entry. The archive is a new file named after the item without its extension,
// folder or file alike: "<stem>.zip", else the first free numbered name ("Report_1.zip"), so it
// never replaces anything and is never the item itself. Written in
// process; links are stored as links, never followed.
class ItemCompressor {
public:
    explicit ItemCompressor(FileOps& ops) : m_ops(ops) {}

    // The archive written, or why none was. A job's control hears the bytes read of the item's
    // total, and a cancel stops the writing and leaves nothing behind.
    FileResult compress(const QString& itemPath, JobControl* control = nullptr) const;

private:
    FileOps& m_ops;
};

} // namespace kelvane
