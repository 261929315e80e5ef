#pragma once

#include "core/common/RawEnum.h"

namespace kelvane {

// How the triage engine names the photos and videos it files; the raw value is the menu title.
enum class PhotoNamingFormat { dateOnly, prefixDate, dateSuffix, originalName };

template <> struct RawEnumTable<PhotoNamingFormat> {
    static constexpr std::array table{
        std::pair{PhotoNamingFormat::dateOnly, std::string_view("Date Only (2026-11-10_14-32-28)")},
        std::pair{PhotoNamingFormat::prefixDate,
                  std::string_view("Prefix + Date (Photo_2026-11-10_14-32-28)")},
        std::pair{PhotoNamingFormat::dateSuffix,
                  std::string_view("Date + Suffix (2026-11-10_14-32-28_Photo)")},
        std::pair{PhotoNamingFormat::originalName, std::string_view("Keep Original Name")},
    };
};

// The date pattern of the explorer's pattern rename; the raw value is a Unicode date pattern.
enum class PowerRenameDateFormat { isoDate, compactDate, dateAndTime, dayMonthYear, yearOnly };

template <> struct RawEnumTable<PowerRenameDateFormat> {
    static constexpr std::array table{
        std::pair{PowerRenameDateFormat::isoDate, std::string_view("yyyy-MM-dd")},
        std::pair{PowerRenameDateFormat::compactDate, std::string_view("yyyyMMdd")},
        std::pair{PowerRenameDateFormat::dateAndTime, std::string_view("yyyy-MM-dd_HH-mm-ss")},
        std::pair{PowerRenameDateFormat::dayMonthYear, std::string_view("dd-MM-yyyy")},
        std::pair{PowerRenameDateFormat::yearOnly, std::string_view("yyyy")},
    };
};

// The menu title of a date pattern.
QString displayTitle(PowerRenameDateFormat format);

} // namespace kelvane
