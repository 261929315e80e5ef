/*
 * Checks how the command line is read, which folders are watched and how folder events are routed.
 * The first two parts compare inputs with exact expected results, and nullopt stands for an
 * argument list that doesn't ask for that mode. For the router, a probe plays the copy service,
 * the pause switch, triage and the new-action post. An event is offered to the service first;
 * unless paused, it reaches triage when the service declines it or later hands it back.
 */
#include "core/app/ArrivalRouter.h"
#include "core/app/LaunchArguments.h"
#include "core/app/WatchPlan.h"
#include "platform/FolderEvents.h"
#include "support/FakeScreenshotLocations.h"
#include "support/FakeStandardFolders.h"
#include "support/TempHome.h"

#include <QDir>
#include <QFileInfo>

#include <gtest/gtest.h>

using namespace kelvane;
using namespace kelvane::test;

// The option counts only as the first argument after the program name. With -x or a path before it
// the result is nullopt, and so it is when no path follows. Anything after the path is ignored.
TEST(LaunchArguments, OnlyALeadingSyncDateWithAPathIsADateRun) {
    struct Case {
        QStringList arguments;
        std::optional<QString> target;
    };
    const QList<Case> cases = {
        {{"kelvane", "--sync-date", "/f/IMG_20240105.jpg"}, QStringLiteral("/f/IMG_20240105.jpg")},
        {{"kelvane", "--sync-date", "/f/a.jpg", "extra"}, QStringLiteral("/f/a.jpg")},
        {{"kelvane", "--sync-date"}, std::nullopt},
        {{"kelvane", "/f/a.jpg", "--sync-date"}, std::nullopt},
        {{"kelvane", "-x", "--sync-date", "/f/a.jpg"}, std::nullopt},
        {{"kelvane"}, std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(syncDateTarget(c.arguments), c.target) << c.arguments.join(' ').toStdString();
}

// The text after the option must be a whole number other than 0: 4242 is accepted, while 12ab
// gives nullopt instead of a partly read 12. As with the date run, the option has to come first.
TEST(LaunchArguments, TheUpdaterPassesThePidOfTheReplacedProcess) {
    EXPECT_EQ(afterUpdatePid({"kelvane", "--after-update", "4242"}), 4242);
    EXPECT_EQ(afterUpdatePid({"kelvane", "--after-update", "0"}), std::nullopt);
    EXPECT_EQ(afterUpdatePid({"kelvane", "--after-update", "12ab"}), std::nullopt);
    EXPECT_EQ(afterUpdatePid({"kelvane", "--after-update"}), std::nullopt);
    EXPECT_EQ(afterUpdatePid({"kelvane", "x", "--after-update", "5"}), std::nullopt);
}

namespace {

struct PlanCase {
    const char* name;
    QStringList custom;
    // nullopt leaves the setting unset; the last row also tries null strings, which must be
    // skipped just the same.
    std::optional<QString> location;
    std::optional<QString> locationLast;
    QStringList expectedTail;     // after Desktop, Pictures, PindleWatch, Downloads
    QStringList expectedCopyTail; // after Desktop, Pictures
};

} // namespace

TEST(WatchPlan, OrderAndExactTextDuplicates) {
    FakeStandardFolders folders(makeTempFolder(QStringLiteral("plan")));
    const QString home = folders.home();
    const QString desktop = folders.desktop();
    const QString shots = home + QStringLiteral("/Shots");
    // Shots has to exist, because a last location is taken only when it is a folder. Extra and
    // ~/Missing are not created here and still appear in the plan, so custom folders and the main
    // location need not exist.
    QDir().mkpath(shots);
    const QString extra = home + QStringLiteral("/Extra");

    const QList<PlanCase> cases = {
        {"custom equal to Desktop is watched once", {desktop}, {}, {}, {}, {}},
        {"a trailing slash makes a second entry", {desktop + "/"}, {}, {}, {desktop + "/"}, {}},
        {"a repeated custom folder is skipped", {extra, extra}, {}, {}, {extra}, {}},
        {"location equal to the Desktop appears once", {}, desktop, {}, {}, {desktop}},
        {"location is watched even when missing, with a tilde expanded",
         {},
         QStringLiteral("~/Missing"),
         {},
         {home + "/Missing"},
         {home + "/Missing"}},
        {"location-last only when it is a folder", {}, {}, QStringLiteral("~/Nowhere"), {}, {}},
        {"location-last that exists", {}, {}, shots, {shots}, {shots}},
        {"empty location texts are skipped", {}, QString(), QString(), {}, {}},
    };
    for (const PlanCase& c : cases) {
        FakeScreenshotLocations screenshots;
        screenshots.locationValue = c.location;
        screenshots.locationLastValue = c.locationLast;
        const WatchPlan plan = buildWatchPlan(folders, c.custom, screenshots);
        const QStringList expected =
            QStringList{desktop, folders.pictures(), desktop + "/PindleWatch", folders.downloads()} +
            c.expectedTail;
        // List equality checks order and exact text, so Desktop and Desktop with a trailing slash
        // are two entries.
        EXPECT_EQ(plan.watchPaths, expected) << c.name;
        EXPECT_EQ(plan.copyServiceFolders, QStringList({desktop, folders.pictures()}) + c.expectedCopyTail)
            << c.name;
    }
    EXPECT_TRUE(QFileInfo(desktop + "/PindleWatch").isDir());
}

namespace {
// Standard folders whose Desktop and Pictures are unset: they resolve to the home folder.
class UnsetFolders final : public StandardFolders {
public:
    explicit UnsetFolders(const QString& root) : m_root(root) {}
    QString home() const override { return m_root; }
    QString desktop() const override { return m_root; }
    QString documents() const override { return m_root + "/Documents"; }
    // The trailing slash makes this a different text from home() for the same folder, so a plain
    // text comparison would not recognise it.
    QString pictures() const override { return m_root + "/"; }
    QString movies() const override { return m_root; }
    QString downloads() const override { return m_root + "/Downloads"; }
    QString music() const override { return m_root; }
    QString publicShare() const override { return m_root; }
    QString applicationSupport() const override { return m_root + "/.local/share"; }
    QString config() const override { return m_root + "/.config"; }
    QString cache() const override { return m_root + "/.cache"; }

private:
    QString m_root;
};
} // namespace

// With Desktop and Pictures both resolving to home, the plan shrinks to Downloads. No PindleWatch
// folder may be made either, as it would land directly in home, and the copy service gets no
// folders at all.
TEST(WatchPlan, StandardFoldersThatResolveToHomeAreNeverWatched) {
    const QString root = makeTempFolder(QStringLiteral("unset"));
    UnsetFolders folders(root);
    FakeScreenshotLocations screenshots;
    const WatchPlan plan = buildWatchPlan(folders, {}, screenshots);
    EXPECT_EQ(plan.watchPaths, QStringList{root + "/Downloads"});
    EXPECT_TRUE(plan.copyServiceFolders.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(root + "/PindleWatch"));
}

namespace {

// Records what the router does with each event.
struct RouterProbe {
    bool paused = false;
    bool serviceTakes = false;
    bool filingRecorded = false;
    QList<QPair<QString, bool>> offered;
    QStringList triaged;
    int newActionPosts = 0;
    // Kept so that a test can choose when the copy service hands the item back.
    std::function<void()> heldCompletion;

    ArrivalRouter router() {
        return ArrivalRouter({
            [this](const QString& path, bool isNew, std::function<void()> completion) {
                offered.append({path, isNew});
                // The service only takes what it considers: a new image.
                const bool take = serviceTakes && isNew && path.endsWith(".png");
                if (take)
                    heldCompletion = completion;
                // True means the service has taken the item: the router then leaves triage to the
                // completion.
                return take;
            },
            [this] { return paused; },
            [this](const QString& path) {
                triaged.append(path);
                return filingRecorded;
            },
            [this] { ++newActionPosts; },
        });
    }
};

} // namespace

TEST(ArrivalRouter, CopyServiceFirstThenTriageUnlessPaused) {
    using namespace FolderEventFlag;
    {
        SCOPED_TRACE("a created image goes to the copy service, and to triage when handed back");
        RouterProbe probe;
        probe.serviceTakes = true;
        probe.filingRecorded = true;
        probe.router()("/d/shot.png", ItemCreated | ItemIsFile);
        EXPECT_EQ(probe.offered, (QList<QPair<QString, bool>>{{"/d/shot.png", true}}));
        EXPECT_TRUE(probe.triaged.isEmpty());
        ASSERT_TRUE(probe.heldCompletion);
        // The router was a temporary and is already destroyed, so the completion has to work
        // without it.
        probe.heldCompletion();
        EXPECT_EQ(probe.triaged, QStringList{"/d/shot.png"});
        EXPECT_EQ(probe.newActionPosts, 1);
    }
    {
        SCOPED_TRACE("a renamed item counts as new; a content change does not");
        RouterProbe probe;
        probe.router()("/d/a.png", ItemRenamed);
        probe.router()("/d/b.png", ItemModified | ItemIsFile);
        EXPECT_EQ(probe.offered, (QList<QPair<QString, bool>>{{"/d/a.png", true}, {"/d/b.png", false}}));
    }
    {
        SCOPED_TRACE("a content change and a non-image go straight to triage; no filing, no post");
        RouterProbe probe;
        probe.serviceTakes = true;
        // ItemModified gives isNew false, so the fake service declines the image even though
        // serviceTakes is set; the PDF is declined for its ending.
        probe.router()("/d/shot.png", ItemModified | ItemIsFile);
        probe.router()("/d/invoice.pdf", ItemCreated | ItemIsFile);
        EXPECT_EQ(probe.triaged, (QStringList{"/d/shot.png", "/d/invoice.pdf"}));
        EXPECT_EQ(probe.newActionPosts, 0);
    }
    {
        SCOPED_TRACE("paused: the copy service still takes screenshots, nothing is filed");
        RouterProbe probe;
        probe.paused = true;
        probe.serviceTakes = true;
        probe.filingRecorded = true;
        probe.router()("/d/shot.png", ItemCreated);
        probe.router()("/d/invoice.pdf", ItemCreated);
        ASSERT_TRUE(probe.heldCompletion);
        // The pause holds on hand-back too: the completion runs, but the image isn't triaged. The
        // PDF was offered, declined and then dropped, which is why two offers stand against no
        // triage.
        probe.heldCompletion();
        EXPECT_EQ(probe.offered.size(), 2);
        EXPECT_TRUE(probe.triaged.isEmpty());
        EXPECT_EQ(probe.newActionPosts, 0);
    }
}
