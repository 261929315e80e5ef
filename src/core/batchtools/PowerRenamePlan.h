#pragma once

#include "core/batchtools/PowerRenameOptions.h"

#include <QDateTime>
#include <QList>
#include <QLocale>
#include <QRegularExpression>
#include <QStringList>

#include <functional>
#include <optional>

namespace kelvane {

// What one computation of names reads besides the options: one moment for every "{date}" of a
// preview or a batch, so a batch never mixes times and matches what was shown.
struct PowerRenameContext {
    QDateTime now;
    // The chosen date pattern, "yyyy-MM-dd" and the like.
    QString datePattern = QStringLiteral("yyyy-MM-dd");
    QLocale locale;
    // A file's creation date; an invalid date means unknown (the moment is used then).
    std::function<QDateTime(const QString& path)> creationDate;
    // `now` as text, when it has been made already: one preview formats it once, not per name.
    std::optional<QString> nowText;
};

// One new name, or why there is none.
struct PowerRenameName {
    QString name;
    // Set when the name cannot be used: the file keeps its name.
    std::optional<QString> refusal;
};

// One row of the preview, and one step of the batch.
struct PowerRenamePlanItem {
    QString originalURL;
    QString originalName;
    QString newName;
    bool isChanged = false;
    std::optional<QString> refusal;
};

namespace PowerRenamer {

// The expression for the find text: each character literal, invisible soft hyphens and zero-width
// spaces allowed between them. None outside Replace mode, for an empty find text or when it
// does not compile.
std::optional<QRegularExpression> compiledFindRegex(const PowerRenameOptions& options);

QString formattedDate(const QDateTime& date, const PowerRenameContext& context);

// The new last path component of `path`. `duplicateCount` is given only when counting within
// groups of equal names.
PowerRenameName computeNewName(const QString& path, qint64 index, std::optional<qint64> duplicateCount,
                               const PowerRenameOptions& options,
                               const std::optional<QRegularExpression>& findRegex,
                               const PowerRenameContext& context);

// Why `name` cannot name a file in its folder, if it cannot.
std::optional<QString> refusalOfName(const QString& name);

// Names for every target in list order with one grouping and one moment: the preview and the
// batch both take their names from here.
QList<PowerRenamePlanItem> plan(const QStringList& targets, const PowerRenameOptions& options,
                                const PowerRenameContext& context);

// "N of M will change".
QString changeCountText(const QList<PowerRenamePlanItem>& items);

} // namespace PowerRenamer
} // namespace kelvane
