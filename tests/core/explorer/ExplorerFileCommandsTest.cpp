/*
 * Checks the copy, paste, duplicate, drop and trash commands on real files in temporary folders,
 * by the sentence they report, the files they leave and the steps they put on the undo stack.
 * Copying runs in jobs, so the fixture starts a command, waits for the jobs and hands back the
 * last sentence; undo and redo are waited for in the same way. Two tests stand apart: one quits in
 * the middle of a copy inside a child process, the other drives the undo manager with plain
 * counters.
 */
#include "core/explorer/commands/ExplorerFileCommands.h"

#include "core/explorer/commands/ExplorerUndoRedoManager.h"
#include "platform/FileOps.h"
#include "support/FakeFileOps.h"
#include "support/FakePasteboard.h"
#include "support/Jobs.h"
#include "support/NameEvents.h"
#include "support/TempHome.h"

#include <QDir>
#include <QFileInfo>

#include <cstdio>

#include <gtest/gtest.h>

using namespace kelvane;
using namespace kelvane::test;

namespace {

// Wires the commands to a fake pasteboard, a real undo manager and two callbacks that record
// reloads and statuses. The file operations are the system's unless a test passes its own.
struct ActionsFixture {
    explicit ActionsFixture(FileOps& fileOps = FileOps::system())
        : actions(
              fileOps, pasteboard, undo, &receiver, [this] { ++reloads; },
              [this](const QString& status) { statuses << status; }) {}

    FakePasteboard pasteboard;
    ExplorerUndoRedoManager undo;
    QObject receiver;
    int reloads = 0;
    QStringList statuses; // told outside the commands' own reports
    // Stays last: it is built from the members above and its callbacks write to reloads and
    // statuses, so these must exist before it and outlive it.
    ExplorerFileCommands actions;

    // Fills the pasteboard as another program would, so paste can be tested without the copy
    // command.
    void copyFromElsewhere(const QList<QUrl>& urls) {
        PasteboardContents contents;
        contents.fileUrls = urls;
        pasteboard.copyFromElsewhere(contents);
    }

    // The copy commands run as jobs: each waits for its job and gives the last sentence reported,
    // nothing when the status is to stay as it was.
    std::optional<QString> paste(const QString& folder) {
        return reported([&](const ExplorerFileCommands::Report& r) { actions.paste(folder, r); });
    }
    std::optional<QString> duplicate(const QStringList& targets) {
        return reported([&](const ExplorerFileCommands::Report& r) { actions.duplicate(targets, r); });
    }
    std::optional<QString> importDropped(const QList<QUrl>& urls, const QString& folder) {
        return reported([&](const ExplorerFileCommands::Report& r) { actions.importDropped(urls, folder, r); });
    }
    void performUndo() {
        // The undo manager returns before the files are dealt with, so tests that look at the disk
        // need the wait that follows.
        undo.performUndo();
        EXPECT_TRUE(waitForJobs());
    }
    void performRedo() {
        undo.performRedo();
        EXPECT_TRUE(waitForJobs());
    }

private:
    // Both callbacks write to a local variable, which is why the jobs are waited for before
    // returning. The outcome overwrites any progress line, so an outcome of nullopt wipes an
    // earlier sentence and reads as "leave the status alone".
    std::optional<QString> reported(const std::function<void(const ExplorerFileCommands::Report&)>& command) {
        std::optional<QString> last;
        command({[&last](const QString& line) { last = line; },
                 [&last](const std::optional<QString>& outcome) { last = outcome; }});
        EXPECT_TRUE(waitForJobs());
        return last;
    }
};

QUrl url(const QString& path) {
    return QUrl::fromLocalFile(path);
}

// Folders and hidden entries are included, so a copied folder or a leftover temporary file shows
// up too.
QStringList entries(const QString& folder) {
    return QDir(folder).entryList(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::Hidden, QDir::Name);
}

// A folder with one file inside when the name ends with "/", else a file.
QString makeItem(const QString& path) {
    if (path.endsWith('/'))
        writeFile(path + "inner.txt", "in");
    else
        writeFile(path, "new");
    return QDir::cleanPath(path);
}

// Looks in the Trash of the temporary home, by file name only.
bool inTrash(const QString& name) {
    return QFileInfo::exists(TempHome::path(".local/share/Trash/files/" + name));
}

TEST(ExplorerFileCommands, CopyNames) {
    enum Command { Paste, Duplicate };
    struct Case {
        Command command;
        QString item;             // in "src" for paste, in "dst" for duplicate
        QStringList alreadyInDst; // names taken before the command
        QString created;
    };
    // A paste onto a taken name starts at "copy 2", while a duplicate tries a plain "copy" first.
    // With a.txt and "a copy 2.txt" present, a paste therefore gets "a copy 3.txt". Only the last
    // suffix stays at the end, so archive.tar.gz becomes "archive.tar copy.gz", and the leading
    // dot of .bashrc does not start a suffix.
    const Case cases[] = {
        {Paste, "a.txt", {"a.txt", "a copy 2.txt"}, "a copy 3.txt"},
        {Paste, "a.txt", {}, "a.txt"},
        {Paste, "Photos/", {"Photos/"}, "Photos copy 2"},
        {Duplicate, "notes", {"notes copy"}, "notes copy 2"},
        {Duplicate, "Report.pdf", {"Report copy.pdf", "Report copy 2.pdf"}, "Report copy 3.pdf"},
        {Duplicate, "archive.tar.gz", {}, "archive.tar copy.gz"},
        {Duplicate, ".bashrc", {}, ".bashrc copy"},
    };
    for (const Case& c : cases) {
        const QString dir = makeTempFolder();
        QDir().mkpath(dir + "/dst");
        for (const QString& name : c.alreadyInDst)
            makeItem(dir + "/dst/" + name);
        const QString item = makeItem((c.command == Paste ? dir + "/src/" : dir + "/dst/") + c.item);
        // Taken after the item is made: a duplicate's source lies in dst as well and must not
        // count as added.
        const QStringList before = entries(dir + "/dst");

        ActionsFixture f;
        if (c.command == Paste) {
            f.copyFromElsewhere({url(item)});
            f.paste(dir + "/dst");
        } else {
            f.duplicate({item});
        }
        // What remains after removing the earlier names must be exactly the expected one, so a
        // missing copy and a surplus file both fail.
        QStringList added = entries(dir + "/dst");
        for (const QString& name : before)
            added.removeOne(name);
        EXPECT_EQ(added, QStringList{c.created}) << c.item.toStdString();
    }
}

TEST(ExplorerFileCommands, CopyPasteUndoRedoAndANewStepClearsRedo) {
    const QString dir = makeTempFolder();
    const QString a = writeFile(dir + "/a.txt", "A");
    const QString b = writeFile(dir + "/sub/b.txt", "B");
    ActionsFixture f;

    // Copying nothing reports nothing and leaves the pasteboard alone: after the next copy there
    // is exactly one write.
    EXPECT_EQ(f.actions.copy({}), std::nullopt);
    EXPECT_EQ(f.actions.copy({a, b}), "Copied 2 item(s)");
    ASSERT_EQ(f.pasteboard.writes.size(), 1);
    EXPECT_EQ(f.pasteboard.writes[0].fileUrls, (QList<QUrl>{url(a), url(b)}));

    // a.txt is pasted into its own folder, where its name is taken, and b.txt comes from sub,
    // where it was not. Hence one copy is renamed and the other keeps its name.
    EXPECT_EQ(f.paste(dir), "Pasted 2 item(s)");
    EXPECT_EQ(readFile(dir + "/a copy 2.txt"), "A");
    EXPECT_EQ(readFile(dir + "/b.txt"), "B");
    // Two files pasted together make one step, so a single undo takes both back.
    ASSERT_EQ(f.undo.undoStack().size(), 1);
    EXPECT_EQ(f.undo.undoStack()[0].title, "Paste 2 items");
    EXPECT_EQ(f.reloads, 1);

    // Undo moves the copies to the Trash rather than deleting them, and the sources stay where
    // they are.
    f.performUndo();
    EXPECT_FALSE(QFileInfo::exists(dir + "/a copy 2.txt"));
    EXPECT_FALSE(QFileInfo::exists(dir + "/b.txt"));
    EXPECT_TRUE(inTrash("a copy 2.txt"));
    EXPECT_EQ(readFile(a), "A");
    EXPECT_EQ(f.reloads, 2);

    f.performRedo();
    EXPECT_EQ(readFile(dir + "/a copy 2.txt"), "A");
    EXPECT_EQ(readFile(dir + "/b.txt"), "B");
    EXPECT_EQ(f.reloads, 3);

    // Leaves a step to redo, so that the duplicate after it can show that a new step empties the
    // redo stack.
    f.performUndo();
    EXPECT_TRUE(f.undo.canRedo());
    EXPECT_EQ(f.duplicate({a}), "Duplicated 1 item(s)");
    EXPECT_FALSE(f.undo.canRedo());
    EXPECT_EQ(f.undo.undoStack().last().title, "Duplicate 1 items");
}

TEST(ExplorerFileCommands, UndoNeverRemovesWhatTheUserPutAtACopysPath) {
    const QString dir = makeTempFolder();
    const QString source = writeFile(dir + "/src/report.txt", "ours");
    ActionsFixture f;
    f.copyFromElsewhere({url(source)});
    // Nothing is reported and the pasteboard keeps its content, so the same paste works once the
    // folder has been made.
    ASSERT_EQ(f.paste(dir + "/dst"), std::nullopt); // the destination does not exist
    QDir().mkpath(dir + "/dst");
    ASSERT_EQ(f.paste(dir + "/dst"), "Pasted 1 item(s)");
    const QString copy = dir + "/dst/report.txt";

    f.performUndo();
    ASSERT_FALSE(QFileInfo::exists(copy));
    writeFile(copy, "the user's own");
    f.performRedo(); // the path is taken: nothing is copied
    EXPECT_EQ(readFile(copy), "the user's own");
    // The step is back on the undo stack although its redo copied nothing. Undoing it must leave
    // the file at that path, because the step did not create it.
    f.performUndo();
    EXPECT_EQ(readFile(copy), "the user's own");
    EXPECT_EQ(readFile(source), "ours");
}

// The Trash takes everything but the items it is told to refuse.
class RefusingTrash final : public FakeFileOps {
public:
    QStringList refused;
    // Matches on the file name alone, whatever the folder. nullopt is the answer for an item that
    // was not moved.
    std::optional<QString> moveToTrash(const QString& path) override {
        return refused.contains(QFileInfo(path).fileName()) ? std::nullopt : FakeFileOps::moveToTrash(path);
    }
};

TEST(ExplorerFileCommands, UndoKeepsTheCopiesTheTrashRefusesAndSaysSo) {
    const QString dir = makeTempFolder();
    const QString a = writeFile(dir + "/a.txt", "A");
    const QString b = writeFile(dir + "/b.txt", "B");
    const QString c = writeFile(dir + "/c.txt", "C");
    RefusingTrash trash;
    trash.refused = {"b copy.txt", "c copy.txt"};
    // The trash is declared before the fixture that refers to it, so it is also destroyed after
    // it.
    ActionsFixture f(trash);
    ASSERT_EQ(f.duplicate({a, b, c}), "Duplicated 3 item(s)");

    f.performUndo();
    EXPECT_FALSE(QFileInfo::exists(dir + "/a copy.txt"));
    EXPECT_EQ(readFile(dir + "/b copy.txt"), "B");
    EXPECT_EQ(readFile(dir + "/c copy.txt"), "C");
    // Three copies, two refused: the sentence counts only those left behind. It arrives through
    // the fixture's status callback because an undo has no report of its own.
    EXPECT_EQ(f.statuses, QStringList{"2 copies could not be moved to the Trash"});
    // The step is used up even though two copies remain; it moves to the redo stack as after a
    // full undo.
    EXPECT_FALSE(f.undo.canUndo());
    EXPECT_TRUE(f.undo.canRedo());

    // An undo the Trash takes whole says nothing more.
    trash.refused.clear();
    f.statuses.clear();
    f.copyFromElsewhere({url(a)});
    ASSERT_EQ(f.paste(dir), "Pasted 1 item(s)");
    f.performUndo();
    EXPECT_FALSE(QFileInfo::exists(dir + "/a copy 2.txt"));
    EXPECT_TRUE(f.statuses.isEmpty());
}

TEST(ExplorerFileCommands, DropsOntoTheSameFolderOrIntoItself) {
    const QString dir = makeTempFolder();
    const QString folder = dir + "/Projects";
    writeFile(folder + "/plan.txt", "p");
    QDir().mkpath(folder + "/Sub");
    const QString outside = writeFile(dir + "/elsewhere/new.txt", "n");
    ActionsFixture f;

    // The folder onto itself, or items onto the folder they lie in: nothing at all happens.
    EXPECT_EQ(f.importDropped({url(folder), url(folder + "/plan.txt")}, folder), std::nullopt);
    // A folder into one of its own folders is refused.
    EXPECT_EQ(f.importDropped({url(folder)}, folder + "/Sub"), "Cannot copy a folder into itself");
    f.copyFromElsewhere({url(folder)});
    EXPECT_EQ(f.paste(folder + "/Sub"), "Cannot copy a folder into itself");
    // Paste and drop differ here: a folder dropped onto itself passes silently, while pasting it
    // into itself is refused with a sentence.
    EXPECT_EQ(f.paste(folder), "Cannot copy a folder into itself");
    EXPECT_EQ(entries(folder), (QStringList{"Sub", "plan.txt"}));
    EXPECT_TRUE(entries(folder + "/Sub").isEmpty());
    EXPECT_FALSE(f.undo.canUndo());
    // A refused command records no step and asks for no reload.
    EXPECT_EQ(f.reloads, 0);

    // Only local files are taken; the rest are copied, never moved.
    EXPECT_EQ(f.importDropped({QUrl("https://example.org/x.txt"), url(outside)}, folder),
              "Imported 1 item(s)");
    EXPECT_EQ(readFile(folder + "/new.txt"), "n");
    EXPECT_EQ(readFile(outside), "n");
    EXPECT_EQ(f.undo.undoStack().last().title, "Drop 1 item(s)");
}

TEST(ExplorerFileCommands, PasteAndTrashReportWhatWasDone) {
    const QString dir = makeTempFolder();
    ActionsFixture f;
    EXPECT_EQ(f.paste(dir), "Nothing to paste");
    // An empty picture, a web address and a text: none of them is a local file, so there is
    // nothing to paste.
    f.pasteboard.copyFromElsewhere({QImage(), {QUrl("https://example.org/a.png")}, QStringLiteral("text")});
    EXPECT_EQ(f.paste(dir), "Nothing to paste");

    const QString kept = writeFile(dir + "/one.txt");
    // The count covers items really moved, so the path that no longer exists is left out.
    EXPECT_EQ(f.actions.trash({kept, dir + "/already-gone.txt"}), "Moved 1 item(s) to Trash");
    EXPECT_FALSE(QFileInfo::exists(kept));
    EXPECT_EQ(f.actions.trash({}), "Moved 0 item(s) to Trash");
    // Moving items to the Trash records no undo step.
    EXPECT_FALSE(f.undo.canUndo());
}

// Duplicates a large file and quits the way the program does while the copy is being written;
// what the child finds wrong goes to its standard error.
int quitDuringADuplicate() {
    // Returns 0 when all went well, 1 when something was found wrong and 2 when the large file
    // could not be made, so the parent can judge by the exit code alone.
    const QString dir = makeTempFolder();
    const QString clip = dir + "/clip.mp4";
    {
        // The inner block closes the file before it is duplicated. It is sized to 536,870,912
        // bytes, enough for the copy to be still under way when it is cancelled.
        QFile file(clip);
        if (!file.open(QIODevice::WriteOnly) || !file.resize(512LL * 1024 * 1024))
            return 2;
    }
    // Starts watching before the command runs, otherwise the first name created could be missed.
    NameEvents names(dir);
    ActionsFixture f;
    // Calls the command itself and not the fixture's duplicate, which would wait until the copy
    // was finished.
    f.actions.duplicate({clip}, {[](const QString&) {}, [](const std::optional<QString>&) {}});
    const auto writing = names.waitForCreated(20000);
    // Cancelled only once a file has appeared, so the copy is stopped midway and not before its
    // start. The folder is read after the shutdown, when no job can change it any more.
    JobRunner::shared().cancelAll();
    JobRunner::shared().shutdown();
    QStringList problems;
    if (!writing)
        problems << "the copy never started";
    // The first name to appear must be another one, so that a half-written file never carries the
    // copy's name.
    if (writing == "clip copy.mp4")
        problems << "the copy was written under its own name";
    const QStringList left = entries(dir);
    if (left != QStringList{"clip.mp4"})
        problems << "left: " + left.join(", ");
    for (const QString& problem : problems)
        std::fprintf(stderr, "%s\n", qPrintable(problem));
    return problems.isEmpty() ? 0 : 1;
}

TEST(ExplorerFileCommandsDeathTest, ADuplicateStoppedAtQuitLeavesNoCopy) {
    // In this style the child runs the test program afresh up to this statement. A plain fork
    // would carry over only the calling thread, without any worker threads.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // In a child of the test: after quitting, no job can start in that process any more.
    EXPECT_EXIT(std::exit(quitDuringADuplicate()), ::testing::ExitedWithCode(0), "");
}

TEST(ExplorerUndoRedoManager, StepsAreNeverDroppedForTheirNumber) {
    ExplorerUndoRedoManager undo;
    int undone = 0, redone = 0;
    for (int i = 0; i < 100; ++i)
        undo.record(
            QString::number(i), [&] { ++undone; }, [&] { ++redone; });
    // One undo more than there are steps: on an empty stack it does nothing, so the count stays at
    // 100.
    for (int i = 0; i < 101; ++i)
        undo.performUndo();
    EXPECT_EQ(undone, 100);
    EXPECT_EQ(undo.redoStack().size(), 100);
    // Undo starts with the newest step, "99", so "0" is undone last and lies on top of the redo
    // stack. One redo brings it back and leaves 99.
    EXPECT_EQ(undo.redoStack().last().title, "0");
    undo.performRedo();
    EXPECT_EQ(redone, 1);
    EXPECT_EQ(undo.undoStack().last().title, "0");
    EXPECT_EQ(undo.redoStack().size(), 99);
}

} // namespace
