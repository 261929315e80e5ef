#pragma once

#include <QString>

#include <optional>

namespace kelvane {

// An error as services report it to their callers: a domain, a numeric code and the text shown to
// the user.
struct DomainError {
    QString domain;
    int code = 0;
    QString localizedDescription;
};

// The file an operation wrote, or why it wrote none.
struct FileResult {
    QString path;
    std::optional<DomainError> error;

    bool ok() const { return !error.has_value(); }
    static FileResult failure(const QString& domain, int code, const QString& description) {
        return {QString(), DomainError{domain, code, description}};
    }
};

} // namespace kelvane
