#pragma once

#include "core/common/RawEnum.h"

namespace kelvane {

// The list columns that can be sorted by; the raw values are the column identifiers.
// dateModified is titled "Date Added" but holds modification dates.
enum class FileListSortColumn { name, size, kind, dateModified, dateCreated };

template <> struct RawEnumTable<FileListSortColumn> {
    static constexpr std::array table{
        std::pair{FileListSortColumn::name, std::string_view("Name")},
        std::pair{FileListSortColumn::size, std::string_view("Size")},
        std::pair{FileListSortColumn::kind, std::string_view("Kind")},
        std::pair{FileListSortColumn::dateModified, std::string_view("Date Added")},
        std::pair{FileListSortColumn::dateCreated, std::string_view("Date Created")},
    };
};

} // namespace kelvane
