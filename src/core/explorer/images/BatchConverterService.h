#pragma once

#include "core/common/DomainError.h"
#include "core/conversion/ConversionTools.h"
#include "core/explorer/images/TargetImageFormat.h"

#include <QStringList>

#include <functional>

namespace kelvane {

class FileOps;

struct BatchConversionResult {
    int total = 0;
    int successful = 0;
    int failed = 0;
    QStringList outputURLs;
};

// Converts image files into one of the target formats, next to their sources or into a given
// folder. An output never replaces an existing file: an occupied name gets the first free
// "_<n>" before its extension. Stateless and synchronous. Errors have the domain "Converter".
class BatchConverterService {
public:
    // Encodes through the conversions' shared encoder, with `tools` for the external encoders.
    explicit BatchConverterService(FileOps& fileOps, ConversionTools tools = ConversionTools::system());

    static BatchConverterService& shared();

    static const QString errorDomain;

    // The file written. A source that already has the target's extension (case-insensitive) is
    // returned itself, and nothing is written.
    FileResult convertFile(const QString& url, TargetImageFormat format,
                           const QString& outputDirectory = {}) const;

    // `progress` gets (files done, total) on the calling thread after each file.
    BatchConversionResult convertBatch(const QStringList& urls, TargetImageFormat format,
                                       const QString& outputDirectory = {},
                                       const std::function<void(int, int)>& progress = {}) const;

private:
    FileOps& m_fileOps;
    ConversionTools m_tools;
};

} // namespace kelvane
