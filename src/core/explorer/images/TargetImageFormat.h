/*
 * Ties each converter format to two texts: the name shown to the user, from the table, and the
 * output file's extension, from fileExtension().
 */
#pragma once

#include "core/common/RawEnum.h"

#include <QByteArray>
#include <QString>

namespace kelvane {

// The formats the explorer's converter writes. The raw value is shown to the user.
enum class TargetImageFormat { png, jpeg, webp, heic, tiff, pdf };

// Holds the formats' raw values; a new enumerator needs an entry here and a case in
// fileExtension().
template <> struct RawEnumTable<TargetImageFormat> {
    static constexpr std::array table{
        std::pair{TargetImageFormat::png, std::string_view("PNG")},
        std::pair{TargetImageFormat::jpeg, std::string_view("JPEG")},
        std::pair{TargetImageFormat::webp, std::string_view("WebP")},
        std::pair{TargetImageFormat::heic, std::string_view("HEIC")},
        std::pair{TargetImageFormat::tiff, std::string_view("TIFF")},
        std::pair{TargetImageFormat::pdf, std::string_view("PDF")},
    };
};

// The output file's extension.
inline QString fileExtension(TargetImageFormat format) {
    // There is no default, so a compiler can warn about an enumerator without a case. The empty
    // string after the switch is reached only by a value outside the enumerators.
    switch (format) {
    case TargetImageFormat::png:
        return QStringLiteral("png");
    case TargetImageFormat::jpeg:
        return QStringLiteral("jpg");
    case TargetImageFormat::webp:
        return QStringLiteral("webp");
    case TargetImageFormat::heic:
        return QStringLiteral("heic");
    case TargetImageFormat::tiff:
        return QStringLiteral("tiff");
    case TargetImageFormat::pdf:
        return QStringLiteral("pdf");
    }
    return {};
}

} // namespace kelvane
