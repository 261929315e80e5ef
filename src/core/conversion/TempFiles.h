#pragma once

#include <QString>
#include <QStringList>

namespace kelvane {

// Names for a conversion's intermediate files in the process's private temporary folder:
// "<prefix><identifier>.<ext>", with one fresh identifier per object. Every path handed out is
// removed (file or folder) when the object goes, whatever the outcome.
class TempName {
public:
    explicit TempName(const QString& prefix = QStringLiteral("pindle_"));
    ~TempName();
    TempName(const TempName&) = delete;
    TempName& operator=(const TempName&) = delete;

    // A file path with this identifier; an empty `ext` gives a bare name (a folder).
    QString path(const QString& ext);

private:
    QString m_stem;
    QStringList m_handedOut;
};

} // namespace kelvane
