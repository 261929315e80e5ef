/*
 * Fills two folders with desktop entries, one of them in a subfolder, and asks by name whether an
 * application is installed. A third folder that does not exist must do no harm.
 */
#include "platform/linux/DesktopEntryApplications.h"

#include "support/TempHome.h"

#include <gtest/gtest.h>

using namespace kelvane;
using namespace kelvane::test;

namespace {

TEST(InstalledApplications, FindsDesktopEntriesByFileNameOrName) {
    const QString user = makeTempFolder("apps");
    const QString system = makeTempFolder("apps");
    writeFile(user + "/zoom.desktop", "[Desktop Entry]\nType=Application\nName=Zoom Workplace\nExec=zoom\n");
    writeFile(
        system + "/flatpak/com.slack.Slack.desktop",
        "# exported\n[Desktop Entry]\nName = Slack\nName[de]=Schlack\n[Desktop Action new]\nName=Backup\n");
    writeFile(system + "/notes.txt", "Name=Notes");
    const DesktopEntryApplications apps({user, system, user + "/missing"});

    struct Case {
        const char* name;
        bool installed;
    };
    // "ZOOM" matches zoom.desktop whatever the case. A translated name, a name from an action's
    // group, a file that is no desktop entry and an empty name must not match.
    const Case cases[] = {
        {"Zoom", true},     {"ZOOM", true},    {"Zoom Workplace", true}, {"slack", true},
        {"Schlack", false}, {"Backup", false}, {"Notes", false},         {"", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(apps.isInstalled(c.name), c.installed) << c.name;
}

} // namespace
