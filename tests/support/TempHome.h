#pragma once

#include <QByteArray>
#include <QString>

namespace kelvane::test {

// The process's temporary HOME: installed before the application object exists, with the
// standard folders (Desktop, Documents, Downloads, Pictures, Videos, Music) created.
class TempHome {
public:
    static void installProcessHome();
    static QString home();
    static QString path(const QString& relative);
};

// Writes a file (creating its folders) and returns its absolute path.
QString writeFile(const QString& path, const QByteArray& bytes = QByteArray("x"));
QByteArray readFile(const QString& path);

// A fresh empty folder below the temporary HOME, unique per call.
QString makeTempFolder(const QString& prefix = QStringLiteral("t"));

} // namespace kelvane::test
