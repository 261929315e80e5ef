#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QUuid>

#include <optional>

namespace kelvane {

// A user rule: files with this extension go to this folder.
struct CustomTriageRule {
    QUuid id;
    QString name;
    QString fileExtension; // lower case, no dot
    QString destinationPath;
    bool isEnabled = true;

    // Stores the extension lower-cased and without leading or trailing dots.
    static CustomTriageRule make(const QUuid& id, const QString& name, const QString& fileExtension,
                                 const QString& destinationPath, bool isEnabled);
    static QString normalizeExtension(const QString& extension);

    // Whether the rule can file anything: enabled, with an extension and an absolute destination.
    bool isUsable() const;
    // Whether an enabled, usable rule applies to a file with this extension (any case).
    bool matchesExtension(const QString& extension) const;

    friend bool operator==(const CustomTriageRule&, const CustomTriageRule&) = default;
};

// The JSON array stored under "customRules": one object per rule, members "id", "name",
// "fileExtension", "destinationPath", "isEnabled".
QByteArray encodeCustomRules(const QList<CustomTriageRule>& rules);
// Nothing when the data is not such an array or any element lacks a member or has a wrong type.
std::optional<QList<CustomTriageRule>> decodeCustomRules(const QByteArray& data);

// The two rules a fresh installation starts with, with new ids.
QList<CustomTriageRule> builtInCustomRules(const QString& documentsFolder);

} // namespace kelvane
