/*
 * Asks for the icons of six names, of which the test creates only the folder, so a file's type has
 * to come from its name; each icon must be non-null and at most 64 pixels on its longer side.
 */
#include "platform/Workspace.h"

#include "support/TempHome.h"

#include <QDir>

#include <gtest/gtest.h>

using namespace kelvane;
using namespace kelvane::test;

namespace {

TEST(Workspace, ThemeIconsByTypeWithoutADesktopSession) {
    const QString dir = makeTempFolder();
    QDir().mkpath(dir + "/Folder");
    for (const char* name : {"report.pdf", "photo.jpg", "song.mp3", "Folder", "no-extension", "odd.zzqq"}) {
        const QImage icon = Workspace::system().iconForFile(dir + "/" + name, 64);
        EXPECT_FALSE(icon.isNull()) << name;
        EXPECT_LE(std::max(icon.width(), icon.height()), 64) << name;
    }
    // Found in the icon theme, not drawn: a picture and a song look different.
    EXPECT_NE(Workspace::system().iconForFile(dir + "/photo.jpg", 64),
              Workspace::system().iconForFile(dir + "/song.mp3", 64));
}

} // namespace
