/*
 * Defines the grouping choices and the table that ties each one to its text. A new choice needs an
 * enumerator, a row here and a case in FileGrouping::labels(), which otherwise returns no label
 * for it, just as for none.
 */
#pragma once

#include "core/common/RawEnum.h"

namespace kelvane {

// What the list is grouped by; the raw values are also the grouping menu's titles.
enum class FileGroupKey {
    none,
    name,
    kind,
    application,
    dateLastOpened,
    dateAdded,
    dateModified,
    dateCreated,
    size,
    tags,
    metadataAvailable,
};

template <> struct RawEnumTable<FileGroupKey> {
    // The array's type is deduced from its rows, so each text is spelled as a std::string_view to
    // keep all the pairs of one type. Changing a text changes the raw value as well as the menu
    // title.
    static constexpr std::array table{
        std::pair{FileGroupKey::none, std::string_view("None")},
        std::pair{FileGroupKey::name, std::string_view("Name")},
        std::pair{FileGroupKey::kind, std::string_view("Kind")},
        std::pair{FileGroupKey::application, std::string_view("Application")},
        std::pair{FileGroupKey::dateLastOpened, std::string_view("Date Last Opened")},
        std::pair{FileGroupKey::dateAdded, std::string_view("Date Added")},
        std::pair{FileGroupKey::dateModified, std::string_view("Date Modified")},
        std::pair{FileGroupKey::dateCreated, std::string_view("Date Created")},
        std::pair{FileGroupKey::size, std::string_view("Size")},
        std::pair{FileGroupKey::tags, std::string_view("Tags")},
        std::pair{FileGroupKey::metadataAvailable, std::string_view("Metadata Available")},
    };
};

} // namespace kelvane
