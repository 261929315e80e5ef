// The release packer and the per-user installer in scripts/, checked against the updater itself.
#include "InstallRig.h"
#include "support/QtPrinters.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>

#include <gtest/gtest.h>

using namespace kelvane;
using namespace kelvane::test;

namespace {

// The macro has to be a string literal, since it is joined to the next one at compile time.
const QString kScripts = QStringLiteral(KELVANE_SOURCE_DIR "/scripts/");

struct ScriptRun {
    // Stays -1 when the script could not start or ran out of time, so a check for 0 fails then
    // too.
    int exitCode = -1;
    QByteArray output;
};

// Runs a script to its end, with a limit of two minutes. A non-zero exit adds a test failure
// carrying the script's error text; a timeout adds none, so callers must check the exit code
// themselves.
ScriptRun runScript(const QString& name, const QStringList& arguments, const QProcessEnvironment& environment = {}) {
    QProcess process;
    // An empty environment means the script inherits the one of the test process.
    if (!environment.isEmpty())
        process.setProcessEnvironment(environment);
    // Arguments go over as a list with no shell splitting them, so notes with line breaks and
    // paths with spaces arrive whole.
    process.start(QStringLiteral("bash"), QStringList{kScripts + name} + arguments);
    // A script that reads its input gets end of file at once instead of waiting for the timeout.
    process.closeWriteChannel();
    if (!process.waitForFinished(120000))
        return {};
    // Error text is kept apart from standard output, because a caller parses that output as a
    // public key.
    const QByteArray errors = process.readAllStandardError();
    if (process.exitCode() != 0)
        ADD_FAILURE() << name.toStdString() << ": " << errors.toStdString();
    return {process.exitCode(), process.readAllStandardOutput()};
}

// A build folder as CMake leaves it, holding a program that prints `marker`.
QString fakeBuild(const QString& folder, const QString& version, const QByteArray& marker) {
    const QString build = folder + QStringLiteral("/build");
    writeFile(build + QStringLiteral("/CMakeCache.txt"),
              "CMAKE_BUILD_TYPE:STRING=RelWithDebInfo\nCMAKE_PROJECT_VERSION:STATIC=" + version.toUtf8() + "\n");
    const QString binary = writeFile(build + QStringLiteral("/src/kelvane"), "#!/bin/sh\necho " + marker + "\n");
    // The program must be executable, or the updater refuses the release packed from it.
    QFile::setPermissions(binary, QFile::permissions(binary) | QFileDevice::ExeOwner);
    writeFile(build + QStringLiteral("/lib/kelvane/kelvane-ocr.so"), "module");
    const QString helper = writeFile(build + QStringLiteral("/lib/kelvane/kelvane-pdftext"), "helper");
    QFile::setPermissions(helper, QFile::permissions(helper) | QFileDevice::ExeOwner);
    return build;
}

} // namespace

// Takes the real packer's output through the whole updater: create a key, pack a fake build, serve
// the two resulting files, then check and install. A mismatch between script and updater in
// signature, manifest or archive layout shows up here.
TEST(ReleaseScripts, APackedReleaseInstallsThroughTheUpdater) {
    InstallRig rig;
    const QString build = fakeBuild(rig.folder, QStringLiteral("2.0.0"), "packed");
    const QString key = rig.folder + QStringLiteral("/release-key.pem");
    const ScriptRun newKey = runScript(QStringLiteral("pack-release.sh"), {QStringLiteral("--new-key"), key});
    ASSERT_EQ(newKey.exitCode, 0);
    // The script prints the public half in the form the updater's own parser reads; the private
    // half stays in the file at `key`.
    const QList<QByteArray> keys = parsePublicKeys(QString::fromLatin1(newKey.output));
    ASSERT_EQ(keys.size(), 1);

    const QString out = rig.folder + QStringLiteral("/out");
    // The line break, quotes and backslash all need escaping in JSON, so the notes come back equal
    // only if the packer escapes them properly.
    const QString notes = QStringLiteral("Line one\n\"two\" \\ three");
    ASSERT_EQ(runScript(QStringLiteral("pack-release.sh"),
                        {"--key", key, "--url", kArchive.toString(), "--build", build, "--out", out, "--notes", notes,
                         "--platform", kPlatform})
                  .exitCode,
              0);

    // The release is signed with the script's key, not the rig's, so the service is rebuilt to
    // accept that one.
    rig.trustKeys(keys);
    rig.transport.answers[kManifest] = {{}, 200, readFile(out + QStringLiteral("/version.json"))};
    // The packer names the file after version and platform, while the manifest carries the address
    // given with --url; the fake serves the file under that address.
    rig.transport.answers[kArchive] = {{}, 200, readFile(out + QStringLiteral("/kelvane-2.0.0-linux-x86_64.tar.xz"))};
    rig.checkAndInstall();
    EXPECT_EQ(rig.service->releaseNotes(), notes);
    EXPECT_EQ(rig.quits, 1) << rig.service->statusMessageText().toStdString();
    // Reading through `current` shows both that the link was switched and that the packed program
    // arrived unchanged.
    EXPECT_EQ(readFile(rig.root + QStringLiteral("/current/bin/kelvane")), QByteArray("#!/bin/sh\necho packed\n"));
    EXPECT_TRUE(QFileInfo::exists(rig.root + QStringLiteral("/current/share/icons/hicolor/scalable/apps/kelvane.svg")));
    EXPECT_EQ(readFile(rig.root + QStringLiteral("/current/lib/kelvane/kelvane-ocr.so")), QByteArray("module"));
    EXPECT_TRUE(QFileInfo(rig.root + QStringLiteral("/current/lib/kelvane/kelvane-pdftext")).isExecutable());
}

// Runs the installer twice against a private home folder and checks the result with the same
// InstallRoot code the updater uses.
TEST(ReleaseScripts, InstallLaysOutAVersionTheUpdaterAccepts) {
    const QString folder = makeTempFolder(QStringLiteral("install-script"));
    // The space in the name catches unquoted paths in the script and in the desktop entry.
    const QString home = folder + QStringLiteral("/home dir");
    // Starts from the real environment so that the script still finds its tools, then redirects
    // the two variables that decide where it installs.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("HOME"), home);
    environment.insert(QStringLiteral("XDG_DATA_HOME"), home + QStringLiteral("/.local/share"));
    const QString root = home + QStringLiteral("/.local/share/kelvane");

    const QString build = fakeBuild(folder, QStringLiteral("0.3.0"), "installed");
    ASSERT_EQ(runScript(QStringLiteral("install.sh"), {build}, environment).exitCode, 0);
    // Starting from the launcher in .local/bin must still lead to the install root under
    // .local/share.
    const InstallRootLookup first = InstallRoot::locate(home + QStringLiteral("/.local/bin/kelvane"), ::getuid(), false);
    EXPECT_EQ(first.refusal, QString());
    EXPECT_EQ(first.path, root);

    // Installing the same version again never writes into the existing folder.
    ASSERT_EQ(runScript(QStringLiteral("install.sh"), {build}, environment).exitCode, 0);
    // The second run gets its own folder with the suffix ~2, becomes current, and leaves the first
    // 0.3.0 as previous.
    EXPECT_EQ(installedVersions(root), QStringList({"0.3.0", "0.3.0~2"}));
    EXPECT_EQ(InstallRoot(root).currentTarget(), QStringLiteral("versions/0.3.0~2"));
    EXPECT_EQ(InstallRoot(root).previousTarget(), QStringLiteral("versions/0.3.0"));
    // Matches hidden names with a dash, such as .staging-* and .link-*, so no half-finished work
    // may remain.
    EXPECT_EQ(QDir(root).entryList({QStringLiteral(".*-*")}, QDir::AllEntries | QDir::Hidden), QStringList());

    const QString entry = home + QStringLiteral("/.local/share/applications/kelvane.desktop");
    EXPECT_TRUE(readFile(entry).contains("Exec=\"" + root.toUtf8() + "/current/bin/kelvane\"\n"));
    const QString validator = QStandardPaths::findExecutable(QStringLiteral("desktop-file-validate"));
    // The validator is an optional tool; without it this last check is skipped.
    if (!validator.isEmpty()) {
        QProcess validate;
        validate.start(validator, {entry});
        ASSERT_TRUE(validate.waitForFinished(30000));
        EXPECT_EQ(validate.exitCode(), 0) << validate.readAllStandardOutput().toStdString();
    }
}
