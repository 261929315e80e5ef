#pragma once

#include <QByteArray>
#include <QJsonArray>
#include <QJsonValue>
#include <QList>

#include <optional>
#include <type_traits>

namespace kelvane {

// The array a JSON text holds; nothing when the text is not a JSON array.
std::optional<QJsonArray> parseJsonArray(const QByteArray& data);

// Every element of a JSON array text, decoded by `decode` (a value to an optional element); nothing
// unless the text is an array and every element decodes.
template <typename Decode>
auto decodeJsonArray(const QByteArray& data, Decode decode)
    -> std::optional<QList<typename std::invoke_result_t<Decode, const QJsonValue&>::value_type>> {
    const auto array = parseJsonArray(data);
    if (!array)
        return std::nullopt;
    QList<typename std::invoke_result_t<Decode, const QJsonValue&>::value_type> elements;
    elements.reserve(array->size());
    for (const QJsonValue& value : *array) {
        auto element = decode(value);
        if (!element)
            return std::nullopt;
        elements.append(std::move(*element));
    }
    return elements;
}

} // namespace kelvane
