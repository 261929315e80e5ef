/*
 * Decodes an image, encodes it in memory and only then creates the output file, one source at a
 * time. convertBatch() runs convertFile() for each source and sorts the results into its counts,
 * so one failure does not stop the others. Besides the file operations and the tools, nothing is
 * kept between calls.
 */
#include "core/explorer/images/BatchConverterService.h"

#include "core/common/NewOutputFile.h"
#include "core/common/PathNames.h"
#include "core/conversion/ImageFileCodec.h"
#include "core/conversion/ImageEncoder.h"
#include "platform/FileOps.h"

#include <QDir>
#include <QFileInfo>

namespace kelvane {

const QString BatchConverterService::errorDomain = QStringLiteral("Converter");

namespace {

// In place of an image tool's exit status: every failure to decode or encode has this code.
constexpr int kConversionFailedCode = 1;

} // namespace

BatchConverterService::BatchConverterService(FileOps& fileOps, ConversionTools tools)
    : m_fileOps(fileOps), m_tools(std::move(tools)) {}

BatchConverterService& BatchConverterService::shared() {
    static BatchConverterService instance(FileOps::system());
    return instance;
}

FileResult BatchConverterService::convertFile(const QString& url, TargetImageFormat format,
                                              const QString& outputDirectory) const {
    const QFileInfo source(url);
    const QString fileName = source.fileName();
    const QString extension = fileExtension(format);
    // Compares extensions only, without opening the file. "A.PNG" for png is returned as it is,
    // while "a.jpeg" for jpeg goes on, since that format's extension is "jpg".
    if (pathExtension(fileName).toLower() == extension)
        return {url, std::nullopt};
    const QDir folder(outputDirectory.isEmpty() ? source.absolutePath() : outputDirectory);
    const QString outputPath =
        folder.filePath(deletingPathExtension(fileName) + QLatin1Char('.') + extension);
    // Built up front because a failed decoding and, except for PDF, a failed encoding return the
    // same error.
    const FileResult conversionFailed = FileResult::failure(
        errorDomain, kConversionFailedCode, QStringLiteral("Conversion failed for ") + fileName);

    const QImage image = ImageFileCodec::read(url);
    if (image.isNull())
        return conversionFailed;

    // Encoded in memory first, so a picture that cannot be encoded leaves no file behind.
    const std::optional<QByteArray> encoded = encodeImage(image, extension, url, m_tools);
    if (!encoded || encoded->isEmpty())
        return format == TargetImageFormat::pdf
                   ? FileResult::failure(errorDomain, 500, QStringLiteral("Could not draw the PDF page"))
                   : conversionFailed;
    const QByteArray& bytes = *encoded;
    // The callback returns an empty string once all bytes are accepted; a short write returns the
    // file's error text instead.
    return createOutputFile(m_fileOps, outputPath, [&](QFile& file) {
        return file.write(bytes) == bytes.size() ? QString() : file.errorString();
    });
}

BatchConversionResult
BatchConverterService::convertBatch(const QStringList& urls, TargetImageFormat format,
                                    const QString& outputDirectory,
                                    const std::function<void(int, int)>& progress) const {
    BatchConversionResult result;
    result.total = static_cast<int>(urls.size());
    for (qsizetype i = 0; i < urls.size(); ++i) {
        const FileResult converted = convertFile(urls[i], format, outputDirectory);
        // A source that already had the extension counts as successful and is listed under its own
        // path, so outputURLs holds `successful` entries.
        if (converted.ok()) {
            result.outputURLs.append(converted.path);
            ++result.successful;
        } else {
            ++result.failed;
        }
        if (progress)
            progress(static_cast<int>(i + 1), result.total);
    }
    return result;
}

} // namespace kelvane
