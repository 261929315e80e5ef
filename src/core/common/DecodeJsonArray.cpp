/*
 * Parses a JSON text into its array: malformed text or a top-level object gives nullopt, while []
 * gives an empty array.
 */
#include "core/common/DecodeJsonArray.h"

#include <QJsonDocument>

namespace kelvane {

std::optional<QJsonArray> parseJsonArray(const QByteArray& data) {
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(data, &error);
    if (error.error != QJsonParseError::NoError || !document.isArray())
        return std::nullopt;
    return document.array();
}

} // namespace kelvane
