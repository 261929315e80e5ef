#pragma once

#include "core/settings/AppLanguage.h"

#include <QHash>
#include <QString>

namespace kelvane::L10n {

// The English text in the interface language chosen in the settings (resolved at every call);
// a text without a translation comes back unchanged. Keys match exactly.
QString t(const QString& english);

// The same lookup in a given language (the system case is resolved first).
QString t(const QString& english, AppLanguage language);

// The label of a rack retention in minutes: "1 minute", "2 hours", "7 days", "Infinite".
QString retentionLabel(qint64 minutes);

// A file-kind description in the interface language: the whole text when it has a translation,
// else its trailing kind word ("PNG image" -> "PNG Bild").
QString localizeKind(const QString& kind);

// The translation table of one language; empty for English and the system case.
QHash<QString, QString> table(AppLanguage language);

} // namespace kelvane::L10n
