#pragma once

#include <QList>
#include <QString>

#include <array>
#include <optional>
#include <string_view>
#include <utility>

namespace kelvane {

// Enumerations whose persisted or displayed form is a text. A specialisation lists every case
// with its raw value, in declaration order:
//   template <> struct RawEnumTable<Fruit> {
//       static constexpr std::array table{std::pair{Fruit::apple, std::string_view("Apple")}};
//   };
template <typename E> struct RawEnumTable;

template <typename E> QString rawValue(E value) {
    for (const auto& [candidate, raw] : RawEnumTable<E>::table) {
        if (candidate == value)
            return QString::fromUtf8(raw.data(), static_cast<qsizetype>(raw.size()));
    }
    return {};
}

// Exact, case-sensitive match; any other text gives no case.
template <typename E> std::optional<E> fromRawValue(const QString& raw) {
    const QByteArray utf8 = raw.toUtf8();
    const std::string_view wanted(utf8.constData(), static_cast<size_t>(utf8.size()));
    for (const auto& [candidate, text] : RawEnumTable<E>::table) {
        if (text == wanted)
            return candidate;
    }
    return std::nullopt;
}

template <typename E> QList<E> allCases() {
    QList<E> cases;
    for (const auto& entry : RawEnumTable<E>::table)
        cases.append(entry.first);
    return cases;
}

} // namespace kelvane
