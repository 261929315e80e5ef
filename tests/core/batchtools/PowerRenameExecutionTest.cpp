/*
 * Runs batch renames against real files and checks the outcome on disk, in the result counts, in
 * the status message and in undo. The fixture's rename() stores absolute targets in the model; the
 * service then works out the names from the shared state object and moves the files. Targets and
 * selection follow the files to their new names, so a second run starts from there. Undo and redo
 * run as jobs and have to be waited for.
 */
#include "core/batchtools/PowerRenameService.h"
#include "core/batchtools/PowerRenameState.h"

#include "core/explorer/ExplorerFixture.h"
#include "support/Jobs.h"

#include <QDir>

#include <climits>

namespace kelvane {
namespace {

class PowerRenameExecutionTest : public test::ExplorerFixture {
protected:
    PowerRenameExecutionTest() {
        model = modelAt(root);
        service = std::make_unique<PowerRenameService>(*model, state);
    }
    // The test's own files (the folder also holds the home's standard folders).
    QStringList listing() const {
        // Hidden files are included, so a hidden .txt left behind by a rename would show up.
        return QDir(root).entryList({QStringLiteral("*.txt")}, QDir::Files | QDir::Hidden, QDir::Name);
    }
    QStringList targets() const {
        QStringList sorted = model->powerRenameTargetURLs();
        sorted.sort();
        return sorted;
    }
    BatchRenameResult rename(const QStringList& relative) {
        QStringList targets;
        for (const QString& r : relative)
            targets.append(root + QLatin1Char('/') + r);
        model->setPowerRenameTargetURLs(targets);
        return service->executeBatchRename();
    }
    void useFormat(const QString& pattern, qint64 start = 1) {
        state.setMode(QStringLiteral("Format"));
        state.setFormatPattern(pattern);
        state.setCounterStart(start);
    }

    // Members are destroyed in reverse order: the service goes before the model and state it was
    // given, and the state before its defaults.
    test::FakeUserDefaults prDefaults;
    PowerRenameState state{prDefaults};
    std::unique_ptr<FinderExplorerViewModel> model;
    std::unique_ptr<PowerRenameService> service;
};

TEST_F(PowerRenameExecutionTest, AChainIsRenamedAndUndoneAndRedoneExactly) {
    file(QStringLiteral("5.txt"), "five");
    file(QStringLiteral("x.txt"), "ex");
    // The count starts at 4, so 5.txt becomes 4.txt and x.txt becomes 5.txt. The second rename
    // needs a name that the first has yet to give up; the contents show that no file was
    // overwritten.
    useFormat(QStringLiteral("{count}"), 4);
    const BatchRenameResult result = rename({"5.txt", "x.txt"});
    EXPECT_EQ(result.renamed, 2);
    EXPECT_EQ(test::readFile(root + "/4.txt"), QByteArray("five"));
    EXPECT_EQ(test::readFile(root + "/5.txt"), QByteArray("ex"));
    EXPECT_EQ(model->statusMessage(), QStringLiteral("Renamed 2 items successfully"));
    ASSERT_EQ(undoManager.undoStack().size(), 1);
    EXPECT_EQ(undoManager.undoStack().first().title, QStringLiteral("Power Rename 2 items"));
    EXPECT_EQ(targets(), (QStringList{root + "/4.txt", root + "/5.txt"}));
    EXPECT_EQ(model->selectedNodeURLs(), (QSet<QString>{root + "/4.txt", root + "/5.txt"}));

    // Going back, the name 5.txt has to be freed before 4.txt can have it again.
    undoManager.performUndo();
    ASSERT_TRUE(test::waitForJobs());
    EXPECT_EQ(test::readFile(root + "/5.txt"), QByteArray("five"));
    EXPECT_EQ(test::readFile(root + "/x.txt"), QByteArray("ex"));
    EXPECT_EQ(listing(), (QStringList{"5.txt", "x.txt"}));
    undoManager.performRedo();
    ASSERT_TRUE(test::waitForJobs());
    EXPECT_EQ(test::readFile(root + "/4.txt"), QByteArray("five"));
    EXPECT_EQ(test::readFile(root + "/5.txt"), QByteArray("ex"));
    EXPECT_EQ(listing(), (QStringList{"4.txt", "5.txt"}));
}

TEST_F(PowerRenameExecutionTest, ClashesRefusalsAndUnchangedNames) {
    file(QStringLiteral("a-1.txt"), "a");
    file(QStringLiteral("b-1.txt"), "b");
    file(QStringLiteral("taken.txt"), "keep");
    file(QStringLiteral("same.txt"), "s");
    file(QStringLiteral("slash-x.txt"), "x");
    state.setFindText(QStringLiteral("-1"));
    state.setReplaceText(QString());
    // a-1 → a, b-1 → b fine; make a clash: both to "taken".
    state.setFindText(QStringLiteral("a-1"));
    state.setReplaceText(QStringLiteral("taken"));
    BatchRenameResult result = rename({"a-1.txt", "same.txt"});
    // same.txt doesn't contain the find text, so it counts neither as changing nor in the 0 of 1
    // message.
    EXPECT_EQ(result.changing, 1);
    EXPECT_EQ(result.failed, 1);
    EXPECT_EQ(result.renamed, 0);
    EXPECT_EQ(test::readFile(root + "/taken.txt"), QByteArray("keep"));
    EXPECT_EQ(model->statusMessage(), QStringLiteral("Renamed 0 of 1 items (1 failed)"));
    // With nothing renamed there is nothing to undo, and no entry is made.
    EXPECT_TRUE(undoManager.undoStack().isEmpty());

    // A name with a slash is refused and counted, never moved elsewhere.
    state.setFindText(QStringLiteral("-"));
    state.setReplaceText(QStringLiteral("/"));
    // slash-x.txt would become slash/x.txt and b-1.txt would become b/1.txt, both paths into
    // another folder.
    result = rename({"slash-x.txt", "b-1.txt", "same.txt"});
    EXPECT_EQ(result.changing, 2);
    EXPECT_EQ(result.failed, 2);
    EXPECT_EQ(listing(), (QStringList{"a-1.txt", "b-1.txt", "same.txt", "slash-x.txt", "taken.txt"}));

    // Two targets mapping to one name: the first wins, the second keeps its name.
    state.setFindText(QStringLiteral("-1"));
    state.setReplaceText(QStringLiteral("z"));
    // In Format mode the find and replace texts play no part: both targets become same2.txt.
    state.setMode(QStringLiteral("Format"));
    state.setFormatPattern(QStringLiteral("same2"));
    result = rename({"a-1.txt", "b-1.txt"});
    EXPECT_EQ(result.renamed, 1);
    EXPECT_EQ(result.failed, 1);
    EXPECT_EQ(test::readFile(root + "/same2.txt"), QByteArray("a"));
    EXPECT_EQ(targets(), (QStringList{root + "/b-1.txt", root + "/same2.txt"}));
}

TEST_F(PowerRenameExecutionTest, AFolderWithItsOwnChild) {
    file(QStringLiteral("Trip/day.jpg"), "photo");
    // Trip was created after the constructor built the model, so the nodes are loaded again.
    model->loadRootNodes(false);
    useFormat(QStringLiteral("{name}_{counter}"));
    // The child's target path names a folder that is renamed in the same run. It has to end up
    // under the new folder name, with 001 for Trip and 002 for day.jpg from their places in the
    // list.
    const BatchRenameResult result = rename({"Trip", "Trip/day.jpg"});
    EXPECT_EQ(result.renamed, 2);
    EXPECT_EQ(result.failed, 0);
    EXPECT_EQ(test::readFile(root + "/Trip_001/day_002.jpg"), QByteArray("photo"));
    EXPECT_EQ(result.finalURLs, (QStringList{root + "/Trip_001", root + "/Trip_001/day_002.jpg"}));
    EXPECT_TRUE(model->selectedNodeURLs().contains(root + "/Trip_001"));
    undoManager.performUndo();
    ASSERT_TRUE(test::waitForJobs());
    EXPECT_EQ(test::readFile(root + "/Trip/day.jpg"), QByteArray("photo"));
    undoManager.performRedo();
    ASSERT_TRUE(test::waitForJobs());
    EXPECT_EQ(test::readFile(root + "/Trip_001/day_002.jpg"), QByteArray("photo"));
}

TEST_F(PowerRenameExecutionTest, ACounterPastTheRangeFails) {
    file(QStringLiteral("a.txt"));
    file(QStringLiteral("b.txt"));
    // a.txt takes the largest value; the next count would overflow, so b.txt is refused and keeps
    // its name instead of wrapping to a negative number.
    useFormat(QStringLiteral("n{counter}"), LLONG_MAX);
    const BatchRenameResult result = rename({"a.txt", "b.txt"});
    EXPECT_EQ(result.renamed, 1);
    EXPECT_EQ(result.failed, 1);
    EXPECT_EQ(listing().size(), 2);
    EXPECT_TRUE(listing().contains(QStringLiteral("b.txt")));
}

TEST_F(PowerRenameExecutionTest, OneMomentPerPreview) {
    file(QStringLiteral("a.txt"));
    useFormat(QStringLiteral("{date}_{name}"));
    // One second before midnight on the fixture's clock. Preview and rename both take the date
    // from it, so the name shown is the one that lands on disk.
    clock.set(QDateTime(QDate(2026, 11, 11), QTime(23, 59, 59)));
    model->setPowerRenameTargetURLs({root + "/a.txt"});
    const auto shown = service->previewItems();
    EXPECT_EQ(shown.first().newName, QStringLiteral("2026-11-11_a.txt"));
    EXPECT_EQ(service->executeBatchRename().renamed, 1);
    EXPECT_EQ(listing(), QStringList{"2026-11-11_a.txt"});
}

} // namespace
} // namespace kelvane
