#pragma once

#include <QString>
#include <QtGlobal>

namespace kelvane {

// The options of one batch rename, as the dialog last left them.
struct PowerRenameOptions {
    // "Replace" or "Format"; any other value leaves the base name alone.
    QString mode = QStringLiteral("Replace");
    QString findText;
    QString replaceText;
    bool matchCase = false;
    QString formatPattern = QStringLiteral("{date}_{name}");
    qint64 counterStart = 1;
    qint64 counterDigits = 3;
    bool countOnlyDuplicates = false;
    bool removeNumbers = false;
    bool removeSymbols = false;
    // "none", "lower", "upper" or "capitalize".
    QString caseMode = QStringLiteral("none");
    // "name" or "both" (the extension too).
    QString targetScope = QStringLiteral("name");

    friend bool operator==(const PowerRenameOptions&, const PowerRenameOptions&) = default;
};

} // namespace kelvane
