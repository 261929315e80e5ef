#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <memory>
#include <utility>

class QTemporaryDir;

namespace kelvane::test {

// The process's temporary HOME: installed before the application object exists, with the
// standard folders (Desktop, Documents, Downloads, Pictures, Videos, Music) created.
class TempHome {
public:
    static void installProcessHome();
    static QString home();
    static QString path(const QString& relative);
};

// A home at `home` with its folders made (the standard ones and a private runtime folder), and the
// variables that point a program at it: HOME and the XDG folders.
QList<std::pair<QString, QString>> prepareHome(const QString& home);

// Writes a file (creating its folders) and returns its absolute path.
QString writeFile(const QString& path, const QByteArray& bytes = QByteArray("x"));
QByteArray readFile(const QString& path);

// A fresh empty folder below the temporary HOME, unique per call.
QString makeTempFolder(const QString& prefix = QStringLiteral("t"));

// A folder a test shares with the child its death test starts: made by the test and found by the
// child through the environment it inherits, which also makes it the temporary folder (TMPDIR) of
// both, so that the child's HOME and temporary files land there and go with the test's HOME even
// when the child ends without its exit handlers. One per `name`.
QString folderSharedWithChild(const QString& name);

// A fresh folder on another file system than the temporary HOME, removed with the returned
// object; nothing when the machine offers none to write to.
std::unique_ptr<QTemporaryDir> makeFolderOnOtherFileSystem();

} // namespace kelvane::test
