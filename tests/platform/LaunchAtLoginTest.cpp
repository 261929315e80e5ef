/*
 * Turns launching at login on and off through an autostart entry in a temporary folder, and reads
 * the file back to see what was written. Entries that the program did not write must survive both
 * switches.
 */
#include "platform/linux/XdgLaunchAtLogin.h"
#include "support/QtPrinters.h"
#include "support/ReleaseFixtures.h"
#include "support/TempHome.h"

#include <QFile>
#include <QProcess>
#include <QStandardPaths>

#include <gtest/gtest.h>

using namespace kelvane;
using namespace kelvane::test;

TEST(LaunchAtLogin, OnWritesAValidEntryForTheInstalledProgramOffRemovesIt) {
    const QString folder = makeTempFolder(QStringLiteral("autostart"));
    const QString root = makeInstall(folder, QStringLiteral("1.0.0"));
    // The version's folder is replaced by "current", so the entry does not stay tied to 1.0.0. A
    // program outside such an install keeps its own path, as the next check shows.
    const QString program = XdgLaunchAtLogin::launcherProgram(root + QStringLiteral("/versions/1.0.0/bin/kelvane"));
    EXPECT_EQ(program, root + QStringLiteral("/current/bin/kelvane"));
    const QString loose = writeFile(folder + QStringLiteral("/build dir/kelvane"));
    EXPECT_EQ(XdgLaunchAtLogin::launcherProgram(loose), loose);

    XdgLaunchAtLogin login(folder + QStringLiteral("/config/autostart"), program);
    EXPECT_FALSE(login.isEnabled());
    ASSERT_TRUE(login.setEnabled(true));
    EXPECT_TRUE(login.isEnabled());
    EXPECT_TRUE(readFile(login.entryPath()).contains("\nExec=" + program.toUtf8() + "\n"));
    const QString validator = QStandardPaths::findExecutable(QStringLiteral("desktop-file-validate"));
    // The validator is optional: where it is not installed, only this check is left out.
    if (!validator.isEmpty()) {
        QProcess validate;
        validate.start(validator, {login.entryPath()});
        ASSERT_TRUE(validate.waitForFinished(30000));
        EXPECT_EQ(validate.exitCode(), 0) << validate.readAllStandardOutput().toStdString();
    }
    ASSERT_TRUE(login.setEnabled(false));
    EXPECT_FALSE(login.isEnabled());
    EXPECT_FALSE(QFile::exists(login.entryPath()));
}

TEST(LaunchAtLogin, AnEntryThatIsNotOursOrHiddenDoesNotCountAndIsKept) {
    const QString folder = makeTempFolder(QStringLiteral("autostart"));
    XdgLaunchAtLogin login(folder, QStringLiteral("/opt/k/kelvane"));
    writeFile(login.entryPath(), "[Desktop Entry]\nType=Application\nName=Mine\nExec=/usr/bin/true\n");
    EXPECT_FALSE(login.isEnabled());
    // Both switches report failure and leave the other entry as it was, byte for byte.
    EXPECT_FALSE(login.setEnabled(false));
    EXPECT_FALSE(login.setEnabled(true));
    EXPECT_EQ(readFile(login.entryPath()), QByteArray("[Desktop Entry]\nType=Application\nName=Mine\nExec=/usr/bin/true\n"));

    QFile::remove(login.entryPath());
    ASSERT_TRUE(login.setEnabled(true));
    QByteArray text = readFile(login.entryPath());
    // Hidden=true in a desktop entry means it is to be treated as deleted, so our own entry no
    // longer counts as on.
    writeFile(login.entryPath(), text + "Hidden=true\n");
    EXPECT_FALSE(login.isEnabled());
}

TEST(LaunchAtLogin, ExecQuotesPathsThatNeedIt) {
    EXPECT_EQ(XdgLaunchAtLogin::execValue(QStringLiteral("/opt/k/kelvane")), QStringLiteral("/opt/k/kelvane"));
    EXPECT_EQ(XdgLaunchAtLogin::execValue(QStringLiteral("/home/a b/kelvane")), QStringLiteral("\"/home/a b/kelvane\""));
    // Two levels of escaping: quoting turns $ into \$, and the entry's string rules then double
    // the backslash, so the file holds "/x\\$y/k".
    EXPECT_EQ(XdgLaunchAtLogin::execValue(QStringLiteral("/x$y/k")), QStringLiteral("\"/x\\\\$y/k\""));
}
