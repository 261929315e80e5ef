/*
 * Exercises the triage history and its ignore list, which live as two JSON files in one folder.
 * Actions are added, saved newest first and can be undone, which moves the file back, marks the
 * action and puts the original path on the ignore list. Most tests use real files in temporary
 * folders and check the result twice, through the manager and in the stored files or a second
 * manager. The later tests cover slow and cancelled moves, several threads at once, and batches
 * that are written by one commit.
 */
#include "core/triage/HistoryManager.h"

#include "platform/FileOps.h"
#include "support/FakeFileOps.h"
#include "support/TempHome.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QThread>
#include <QTimeZone>

#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <thread>

using namespace kelvane;
using namespace kelvane::test;

namespace {

// Stored as 794050200, the seconds since the start of 2001 in UTC: 9190 days make 794016000, and
// 9:30 adds 34200.
const QDateTime kDate(QDate(2026, 3, 1), QTime(9, 30), QTimeZone::utc());

// Leaving out the destination gives an action that has no file to move back. The date is the same
// for each action, so order in the history comes from the order of adding, not from time.
TriageAction action(const QString& original, FileCategory category,
                    const std::optional<QString>& destination = {}) {
    return TriageAction::make(original, destination, QFileInfo(original).fileName(), category, kDate,
                              QStringLiteral("summary"));
}

// Text that does not parse gives an empty array, so a size of 0 alone does not prove that the file
// holds valid JSON.
QJsonArray storedArray(const QString& path) {
    return QJsonDocument::fromJson(readFile(path)).array();
}

// The hidden filter makes a copy count even if the name passed in starts with a dot.
QStringList corruptCopies(const QString& folder, const QString& name) {
    return QDir(folder).entryList({name + QStringLiteral(".corrupt-*")}, QDir::Files | QDir::Hidden);
}

TEST(HistoryManager, ReadsAndWritesTheStoredFormat) {
    const QString folder = makeTempFolder();
    // Keys in another order, escaped slashes, one action without destination, the 2001 epoch.
    writeFile(
        folder + "/history.json",
        R"j([{"summary":"Trashed duplicate file. Kept original 'a.txt'.","isUndone":false,)j"
        R"j("destinationURL":"file:\/\/\/home\/u\/.local\/share\/Trash\/files\/a%20(1).txt",)j"
        R"j("category":"Duplicate Cleaned","date":0,"fileName":"a (1).txt",)j"
        R"j("originalURL":"file:\/\/\/home\/u\/Downloads\/a%20(1).txt",)j"
        R"j("id":"8E1B3C9A-0F5D-4C3B-9C1E-2A7B6D5E4F30"},)j"
        R"j({"id":"1C2D3E4F-5A6B-4C7D-8E9F-0A1B2C3D4E5F","originalURL":"file:\/\/\/home\/u\/Downloads\/Zoom.dmg",)j"
        R"j("fileName":"Zoom.dmg","category":"Installer (.dmg \/ .pkg)","date":794050200.5,)j"
        R"j("isUndone":true,"summary":"Installer detected."}])j");
    writeFile(folder + "/ignored.json", R"j(["/home/u/Downloads/x.jpg"])j");

    {
        // This manager lives in its own scope, so it is gone before the files are read back as
        // plain JSON and by a second manager.
        HistoryManager history(folder, FileOps::system());
        const auto actions = history.getAllActions();
        ASSERT_EQ(actions.size(), 2);
        // The stored URL has %20 for the space and escaped slashes; the path comes back with both
        // decoded.
        EXPECT_EQ(actions[0].originalPath(), "/home/u/Downloads/a (1).txt");
        EXPECT_EQ(actions[0].destinationPath(), "/home/u/.local/share/Trash/files/a (1).txt");
        EXPECT_EQ(actions[0].category, FileCategory::duplicate);
        // Dates count seconds from 2001, not from 1970, so 0 must give the first moment of 2001.
        EXPECT_EQ(actions[0].date, QDateTime(QDate(2001, 1, 1), QTime(0, 0), QTimeZone::utc()));
        // The file has this id in capitals. Ids are compared as values, so the case of the letters
        // does not matter when reading.
        EXPECT_EQ(actions[1].id, QUuid::fromString(QStringLiteral("1c2d3e4f-5a6b-4c7d-8e9f-0a1b2c3d4e5f")));
        EXPECT_FALSE(actions[1].destinationURL.has_value());
        EXPECT_TRUE(actions[1].isUndone);
        // The half second in 794050200.5 must survive as 500 milliseconds.
        EXPECT_EQ(actions[1].date, QDateTime(QDate(2026, 3, 1), QTime(9, 30, 0, 500), QTimeZone::utc()));
        EXPECT_TRUE(history.isIgnored("/home/u/Downloads/x.jpg"));

        history.addAction(
            action("/home/u/Downloads/r.pdf", FileCategory::invoice, "/home/u/Documents/R/r.pdf"));
    }

    const QJsonArray stored = storedArray(folder + "/history.json");
    ASSERT_EQ(stored.size(), 3);
    // New actions go to the front, so the two that were read from the file have moved to places 1
    // and 2.
    const QJsonObject newest = stored[0].toObject();
    EXPECT_EQ(newest.value("originalURL").toString(), "file:///home/u/Downloads/r.pdf");
    EXPECT_EQ(newest.value("category").toString(), "Receipt / Invoice");
    EXPECT_DOUBLE_EQ(newest.value("date").toDouble(), 794050200.0);
    // QUuid writes lower case by itself, so the stored format needs the conversion to capitals.
    EXPECT_EQ(newest.value("id").toString(), newest.value("id").toString().toUpper());
    // A missing destination leaves the key out altogether; it is not written as null or as empty
    // text.
    EXPECT_FALSE(stored[2].toObject().contains("destinationURL"));
    EXPECT_EQ(stored[1].toObject().value("id").toString(), "8E1B3C9A-0F5D-4C3B-9C1E-2A7B6D5E4F30");
    EXPECT_EQ(storedArray(folder + "/ignored.json"), QJsonArray{"/home/u/Downloads/x.jpg"});

    HistoryManager reread(folder, FileOps::system());
    EXPECT_EQ(reread.getAllActions().size(), 3);
}

TEST(HistoryManager, AnUndecodableStoreIsSetAsideBeforeTheNextSave) {
    struct Case {
        const char* name;
        QByteArray history;
        QByteArray ignored;
    };
    // The valid record from which the damaged ones are made by a single change, so each failure
    // has one cause.
    const QByteArray good =
        R"j([{"id":"8E1B3C9A-0F5D-4C3B-9C1E-2A7B6D5E4F30","originalURL":"file:///d/a.txt","fileName":"a.txt",)j"
        R"j("category":"Document","date":1,"isUndone":false,"summary":"s"}])j";
    QByteArray lacksUndone = good;
    lacksUndone.replace(R"j("isUndone":false,)j", "");
    QByteArray unknownCategory = good;
    unknownCategory.replace("Document", "Spreadsheet");
    const Case cases[] = {
        {"action without isUndone", lacksUndone, "[]"},
        {"unknown category", unknownCategory, "[]"},
        {"ignore list not an array of texts", good, R"({"a":1})"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString folder = makeTempFolder();
        writeFile(folder + "/history.json", c.history);
        writeFile(folder + "/ignored.json", c.ignored);
        HistoryManager history(folder, FileOps::system());
        // In the first two cases the history is damaged and the ignore list is fine; in the third
        // it is the other way round. The expectations below switch on this.
        const bool historyBad = c.history != good;
        // One bad record makes the whole history start empty, whereas a bad ignore list leaves the
        // history's single action in place.
        EXPECT_EQ(history.getAllActions().size(), historyBad ? 0 : 1);

        // Loading alone need not touch the disk; this change forces a save, which must not
        // overwrite the unreadable bytes before they are set aside.
        history.ignore("/d/b.txt");
        const QString badName = historyBad ? "history.json" : "ignored.json";
        const QStringList aside = corruptCopies(folder, badName);
        ASSERT_EQ(aside.size(), 1);
        // The copy has to hold the original bytes unchanged, so that nothing the user had is lost.
        EXPECT_EQ(readFile(folder + "/" + aside[0]), historyBad ? c.history : c.ignored);
        EXPECT_EQ(storedArray(folder + "/history.json").size(), historyBad ? 0 : 1);
        EXPECT_TRUE(storedArray(folder + "/ignored.json").contains("/d/b.txt"));
        // The file that could be read must not be set aside along with the bad one.
        EXPECT_TRUE(corruptCopies(folder, historyBad ? "ignored.json" : "history.json").isEmpty());
    }
}

TEST(HistoryManager, RepeatedRecordsOfOnePathCategoryAndDestinationAreKeptOnce) {
    HistoryManager history(makeTempFolder(), FileOps::system());
    const QString path = "/d/Downloads/report.pdf";

    // Path, category and destination together decide whether a record is a repeat. The second call
    // matches in all three and leaves the count at 1; the next two differ in destination or
    // category and raise it to 3.
    history.addAction(action(path, FileCategory::invoice, "/d/R/report.pdf"));
    history.addAction(action(path, FileCategory::invoice, "/d/R/report.pdf"));
    EXPECT_EQ(history.getAllActions().size(), 1);

    // A second item from the same path that went elsewhere must stay undoable.
    history.addAction(action(path, FileCategory::invoice, "/d/R/report_1.pdf"));
    history.addAction(action(path, FileCategory::document, "/d/D/report.pdf"));
    auto actions = history.getAllActions();
    ASSERT_EQ(actions.size(), 3);
    EXPECT_EQ(actions[0].category, FileCategory::document);
    EXPECT_EQ(actions[1].destinationPath(), "/d/R/report_1.pdf");

    // After an undo the same path and category are stored anew (the undo needs a real file).
    const QString folder = makeTempFolder();
    const QString filed = writeFile(folder + "/filed/a.txt");
    const TriageAction first = action(folder + "/a.txt", FileCategory::document, filed);
    history.addAction(first);
    // Undo returns an error or nothing, so an empty result means that it worked.
    ASSERT_FALSE(history.undo(first.id).has_value());
    EXPECT_TRUE(history.getAllActions()[0].isUndone);
    history.addAction(action(folder + "/a.txt", FileCategory::document, filed));
    actions = history.getAllActions();
    // Three records from before, the undone one and its new twin make five. An undone record does
    // not count as a repeat, otherwise the new one would be dropped and could not be undone.
    ASSERT_EQ(actions.size(), 5);
    EXPECT_FALSE(actions[0].isUndone);
    EXPECT_TRUE(actions[1].isUndone);
}

TEST(HistoryManager, HasProcessedSeesActiveActionsAndTheIgnoreList) {
    const QString folder = makeTempFolder();
    HistoryManager history(folder, FileOps::system());
    const QString filed = writeFile(folder + "/out/a.txt");
    const TriageAction a = action(folder + "/a.txt", FileCategory::document, filed);
    history.addAction(a);
    EXPECT_TRUE(history.hasProcessed(folder + "/a.txt"));
    EXPECT_FALSE(history.hasProcessed(folder + "/b.txt"));
    ASSERT_FALSE(history.undo(a.id).has_value());
    // Undone, but its path is now ignored so the returning file is not filed again.
    EXPECT_TRUE(history.isIgnored(folder + "/a.txt"));
    EXPECT_TRUE(history.hasProcessed(folder + "/a.txt"));

    HistoryManager fresh(makeTempFolder(), FileOps::system());
    // This action arrives already undone and never passes through undo, so nothing puts its path
    // on the ignore list. Without an active action or an ignored path, the file counts as not
    // handled.
    TriageAction undone = action("/x/y.txt", FileCategory::document);
    undone.isUndone = true;
    fresh.addAction(undone);
    EXPECT_FALSE(fresh.hasProcessed("/x/y.txt"));
}

TEST(HistoryManager, Undo) {
    // Each setup is one state in which undo can find the action and its file. The steps in the
    // loop bring that state about before undo is called.
    enum class Setup { unknownId, alreadyUndone, noDestination, destinationGone, originalOccupied, success };
    struct Case {
        const char* name;
        Setup setup;
        // No code means that undo reports no error, which covers success but also the two cases
        // where there is nothing to do. The checks after the call tell them apart by the stored
        // flag.
        std::optional<int> code;
        QString domain;
    };
    const Case cases[] = {
        {"unknown id", Setup::unknownId, 404, "Pindle"},
        {"already undone", Setup::alreadyUndone, std::nullopt, {}},
        {"no destination", Setup::noDestination, std::nullopt, {}},
        {"destination gone", Setup::destinationGone, 400, "Pindle"},
        {"original occupied", Setup::originalOccupied, static_cast<int>(MoveResult::TargetExists), "FileOps"},
        {"success", Setup::success, std::nullopt, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString folder = makeTempFolder();
        const QString store = folder + "/store";
        const QString original = folder + "/Downloads/a.txt";
        const QString destination = writeFile(folder + "/Documents/a.txt", "filed");
        QDir().mkpath(folder + "/Downloads");
        HistoryManager history(store, FileOps::system());
        TriageAction a = action(original, FileCategory::document, destination);
        if (c.setup == Setup::alreadyUndone)
            a.isUndone = true;
        if (c.setup == Setup::noDestination)
            a = action(original, FileCategory::installer);
        // The action is stored first and the files are disturbed afterwards, as would happen when
        // the user moves things after filing.
        history.addAction(a);
        if (c.setup == Setup::destinationGone)
            QFile::remove(destination);
        if (c.setup == Setup::originalOccupied)
            writeFile(original, "newcomer");
        // Taken after the action is saved, so a later difference can only come from undo.
        const QByteArray before = readFile(history.historyFilePath());

        const auto error = history.undo(c.setup == Setup::unknownId ? QUuid::createUuid() : a.id);
        ASSERT_EQ(error.has_value(), c.code.has_value());
        if (error) {
            EXPECT_EQ(error->domain, c.domain);
            EXPECT_EQ(error->code, *c.code);
            if (*c.code == 404) {
                EXPECT_EQ(error->localizedDescription, "Action not found");
            }
            if (*c.code == 400) {
                EXPECT_EQ(error->localizedDescription, "File no longer exists at destination.");
            }
        }
        // Each history here holds a single action, so place 0 is the one under test even when undo
        // was given an unknown id.
        const TriageAction stored = history.getAllActions().at(0);
        if (c.setup == Setup::success) {
            EXPECT_TRUE(stored.isUndone);
            EXPECT_EQ(readFile(original), "filed");
            EXPECT_FALSE(QFileInfo::exists(destination));
            // A second manager on the same folder sees only what was saved, which proves that both
            // the flag and the ignored path reached the disk.
            HistoryManager reread(store, FileOps::system());
            EXPECT_TRUE(reread.getAllActions().at(0).isUndone);
            EXPECT_TRUE(reread.isIgnored(original));
            continue;
        }
        EXPECT_EQ(stored.isUndone, c.setup == Setup::alreadyUndone);
        // An undo that changes nothing must leave the history file byte for byte as it was.
        EXPECT_EQ(readFile(history.historyFilePath()), before);
        if (c.setup == Setup::originalOccupied) {
            // Neither file may be lost: the newcomer keeps the place, and the filed one stays at
            // its destination.
            EXPECT_EQ(readFile(original), "newcomer");
            EXPECT_EQ(readFile(destination), "filed");
        }
    }
}

TEST(HistoryManager, UndoOfATrashedDuplicateRestoresItAndItsTrashInfo) {
    const QString folder = makeTempFolder();
    const QString original = writeFile(folder + "/Photo (1).jpg", "same");
    const auto trashed = FileOps::system().moveToTrash(original);
    ASSERT_TRUE(trashed.has_value());
    // The trash keeps files and their records in sibling folders, so the path goes from files up
    // and into info, with .trashinfo added to the name in the trash, which can differ from the
    // original name.
    const QString info =
        QFileInfo(*trashed).absolutePath() + "/../info/" + QFileInfo(*trashed).fileName() + ".trashinfo";
    ASSERT_TRUE(QFileInfo::exists(info));

    HistoryManager history(folder + "/store", FileOps::system());
    const TriageAction a = action(original, FileCategory::duplicate, *trashed);
    history.addAction(a);
    ASSERT_FALSE(history.undo(a.id).has_value());
    EXPECT_EQ(readFile(original), "same");
    EXPECT_FALSE(QFileInfo::exists(*trashed));
    // A record left behind would describe an item that is no longer in the trash.
    EXPECT_FALSE(QFileInfo::exists(info));
}

// A move back that waits until the test lets it go, as a copy across file systems takes its time.
class HeldMove : public FakeFileOps {
public:
    MoveResult moveNoReplace(const QString& from, const QString& to, QString* error,
                             const std::atomic_bool* cancel) override {
        // A promise can be fulfilled only once, so this object allows a single move; a second one
        // would throw here.
        started.set_value();
        released.wait();
        return FakeFileOps::moveNoReplace(from, to, error, cancel);
    }
    std::promise<void> started;
    std::promise<void> release;
    // Must stay below release, because members are initialized in order and this one takes its
    // future from it.
    std::shared_future<void> released = release.get_future().share();
};

TEST(HistoryManager, TheHistoryStaysUsableWhileAnUndoMovesItsFileBack) {
    const QString folder = makeTempFolder();
    const QString original = folder + "/Downloads/clip.mov";
    const QString destination = writeFile(folder + "/Movies/clip.mov", "filed");
    QDir().mkpath(folder + "/Downloads");
    HeldMove files;
    HistoryManager history(folder + "/store", files);
    const TriageAction filed = action(original, FileCategory::video, destination);
    history.addAction(filed);

    // Starts out holding an error, so finding it empty at the end proves that the thread ran and
    // undo succeeded.
    std::optional<DomainError> undone = DomainError{};
    std::thread undo([&] { undone = history.undo(filed.id); });
    // From here on the undo is known to be inside the move, and it stays there until release is
    // fulfilled.
    files.started.get_future().wait();
    // What the UI thread does meanwhile answers at once; a second undo of the same action waits
    // for nothing and moves nothing.
    auto meanwhile = std::async(std::launch::async, [&] {
        history.addAction(action(folder + "/Downloads/b.pdf", FileCategory::document, folder + "/Documents/b.pdf"));
        return std::make_tuple(history.getAllActions().size(), history.isIgnored(original),
                               history.undo(filed.id).has_value());
    });
    // The answer is noted before the move is released. If the history were locked during the move,
    // this would time out and give false instead of hanging the test.
    const bool answered = meanwhile.wait_for(std::chrono::seconds(10)) == std::future_status::ready;
    files.release.set_value();
    // The thread is joined before any assertion can leave the test, since destroying a running
    // std::thread ends the program.
    undo.join();
    ASSERT_TRUE(answered);
    // Two actions are listed, the original path is already ignored although its file is not back
    // yet, and the second undo reports no error.
    EXPECT_EQ(meanwhile.get(), std::make_tuple(qsizetype(2), true, false));

    EXPECT_FALSE(undone.has_value());
    EXPECT_EQ(readFile(original), "filed");
    const QList<TriageAction> actions = HistoryManager(folder + "/store", FileOps::system()).getAllActions();
    ASSERT_EQ(actions.size(), 2);
    // The clip was added first and so comes second, behind the action added during the move.
    EXPECT_TRUE(actions.at(1).isUndone);
    EXPECT_FALSE(actions.at(0).isUndone);
}

// Quit during an undo that copies its file back across file systems: the copy stops, nothing is
// left in the original folder, the file stays where it was filed and the action is not undone.
TEST(HistoryManager, AnUndoAcrossFileSystemsStoppedAtQuitLeavesNoPartialFile) {
    const QString folder = makeTempFolder();
    const auto other = makeFolderOnOtherFileSystem();
    if (!other)
        GTEST_SKIP() << "no second file system to move across";
    // 64 << 20 bytes are 64 MiB, enough for the copy to take a while and be caught in the middle.
    const QString destination = writeFile(other->path() + "/Movies/clip.mov", QByteArray(64 << 20, 'v'));
    const QString downloads = folder + "/Downloads";
    QDir().mkpath(downloads);
    HistoryManager history(folder + "/store", FileOps::system());
    const TriageAction filed = action(downloads + "/clip.mov", FileCategory::video, destination);
    history.addAction(filed);

    // Declared before the future, whose destructor waits for the task, so the flag outlives the
    // undo that reads it.
    std::atomic_bool quit = false;
    auto undo = std::async(std::launch::async, [&] { return history.undo(filed.id, &quit); });
    // The copy has begun once its hidden file shows beside the original's place.
    const QDeadlineTimer deadline(10000);
    // The hidden filter is essential, since the partial file would not be seen without it. The
    // deadline keeps the loop from running forever if no copy ever starts.
    while (QDir(downloads).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot) && !deadline.hasExpired())
        QThread::usleep(200);
    quit = true;
    const std::optional<DomainError> error = undo.get();

    ASSERT_TRUE(error.has_value());
    EXPECT_EQ(error->code, int(MoveResult::Cancelled));
    EXPECT_TRUE(QDir(downloads).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot));
    // The source must still have its full size, as it may be removed only after a complete copy.
    EXPECT_EQ(QFileInfo(destination).size(), 64 << 20);
    EXPECT_FALSE(HistoryManager(folder + "/store", FileOps::system()).getAllActions().first().isUndone);
}

TEST(HistoryManager, ConcurrentRecordsLeaveAParsableFile) {
    const QString folder = makeTempFolder();
    HistoryManager history(folder, FileOps::system());
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&, t] {
            for (int i = 0; i < 25; ++i) {
                history.addAction(
                    action(QStringLiteral("/d/%1-%2.pdf").arg(t).arg(i), FileCategory::document));
                history.ignore(QStringLiteral("/d/ignored-%1-%2").arg(t).arg(i));
            }
        });
    }
    for (auto& thread : threads)
        thread.join();
    // A strict decode of the file shows that saves from different threads did not mix their
    // output.
    const auto decoded = decodeTriageActions(readFile(history.historyFilePath()));
    ASSERT_TRUE(decoded.has_value());
    EXPECT_EQ(decoded->size(), 100);
    EXPECT_EQ(storedArray(history.ignoredFilePath()).size(), 100);
}

} // namespace

TEST(HistoryManager, OneCommitWritesABatchAsItsActionsWrittenOneByOneWould) {
    const QString oneByOne = makeTempFolder();
    const QString batched = makeTempFolder();
    HistoryManager each(oneByOne, FileOps::system());
    HistoryManager batch(batched, FileOps::system());
    // Both managers get the same action objects, with equal ids and dates, so their files can be
    // compared byte for byte. Of the three, two remain.
    const QList<TriageAction> actions = {action("/d/a.pdf", FileCategory::invoice, "/r/a.pdf"),
                                         action("/d/b.mp4", FileCategory::video, "/m/b.mp4"),
                                         action("/d/a.pdf", FileCategory::invoice, "/r/a.pdf")}; // kept once
    for (const TriageAction& a : actions) {
        each.addAction(a);
        batch.addActionUnwritten(a);
    }
    // Unwritten actions are neither on disk nor shown, but already count as handled.
    EXPECT_FALSE(QFileInfo::exists(batch.historyFilePath()));
    EXPECT_TRUE(batch.getAllActions().isEmpty());
    EXPECT_TRUE(batch.hasProcessed("/d/b.mp4"));

    // Writes the waiting actions in one go and makes them visible to getAllActions.
    batch.commit();
    EXPECT_EQ(readFile(batch.historyFilePath()), readFile(each.historyFilePath()));
    EXPECT_EQ(readFile(batch.ignoredFilePath()), readFile(each.ignoredFilePath()));
    EXPECT_EQ(batch.getAllActions(), each.getAllActions());

    // A write made for another caller in between covers the unwritten ones as well.
    batch.addActionUnwritten(action("/d/c.csv", FileCategory::document, "/x/c.csv"));
    batch.ignore("/d/skip.jpg");
    // The two committed actions and the waiting one make three, though only ignore was called and
    // no commit.
    EXPECT_EQ(storedArray(batch.historyFilePath()).size(), 3);
    EXPECT_EQ(batch.getAllActions().size(), 3);
}
