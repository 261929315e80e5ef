/*
 * Reads PDF text through separate helper processes and checks the page text returned, the reuse of
 * helpers between calls, their end after an idle time, and an empty result when a file or a helper
 * fails. The tests find helpers in /proc by command name and parent process, so a count covers
 * what this whole test process has started, not just the object at hand. Reads in one test come
 * from four threads sharing one reader.
 */
#include "platform/PdfText.h"
#include "platform/LoadableModule.h"
#include "platform/linux/HelperProcessPdfText.h"
#include "support/PdfFixtures.h"
#include "support/TempHome.h"

#include <QDir>
#include <QFile>
#include <QTest>

#include <gtest/gtest.h>

#include <csignal>
#include <thread>

#include <unistd.h>

using namespace kelvane;
using namespace kelvane::test;

namespace {

QString helperProgram() {
    return LoadableModule::directory() + QStringLiteral("/kelvane-pdftext");
}

// The helper processes this test process has started that still run.
QList<pid_t> helperChildren() {
    // The list is a snapshot. A process can end between the listing of /proc and the opening of
    // its stat file, so a failed open just means one process fewer.
    QList<pid_t> children;
    for (const QString& entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        // /proc also holds folders that are not processes, such as "self" and "sys"; their names
        // do not convert to a number.
        bool isPid = false;
        const pid_t pid = entry.toInt(&isPid);
        if (!isPid)
            continue;
        QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
        if (!stat.open(QIODevice::ReadOnly))
            continue;
        // pid (comm) state ppid ...
        const QByteArray line = stat.readAll();
        // The command name may itself contain spaces or brackets, so fields are counted from the
        // last ')'. From "42 (kelvane-pdftext) S 17 ..." the split gives "S" and "17", the state
        // and the parent.
        const qsizetype close = line.lastIndexOf(')');
        const QList<QByteArray> fields = line.mid(close + 2).split(' ');
        // The kernel keeps at most 15 characters of a command name, and kelvane-pdftext has
        // exactly 15; a longer program name would never match here. A zombie ("Z") has already
        // ended and merely waits to be collected, so it is not counted.
        if (line.contains("(kelvane-pdftext)") && fields.size() > 1 && fields.at(0) != "Z" &&
            fields.at(1).toInt() == ::getpid())
            children.append(pid);
    }
    return children;
}

TEST(PdfText, ThreadsReadTheirOwnPagesThroughHelpersThatEndWhenIdle) {
    HelperProcessPdfText text(helperProgram(), 10000, std::chrono::milliseconds(300));
    const QString folder = makeTempFolder();
    constexpr int kThreads = 4;
    constexpr int kFilesEach = 6;
    QList<QString> files;
    for (int i = 0; i < kThreads * kFilesEach; ++i)
        files.append(
            writeTextPdf(QStringLiteral("%1/f%2.pdf").arg(folder).arg(i),
                         {QStringLiteral("page one of %1").arg(i), QStringLiteral("page two of %1").arg(i),
                          QStringLiteral("third"), QStringLiteral("fourth")}));

    // Sized before the threads start, so each thread appends to an inner list of its own and no
    // lock is needed. Resizing or copying the outer list while they run would break that.
    QList<QList<std::optional<QStringList>>> read(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&, t] {
            for (int i = 0; i < kFilesEach; ++i)
                read[t].append(text.firstPages(files.at(t * kFilesEach + i), 3));
        });
    for (std::thread& thread : threads)
        thread.join();

    for (int t = 0; t < kThreads; ++t)
        for (int i = 0; i < kFilesEach; ++i) {
            // The same index the thread read from: thread 2 with i = 3 gives 2 * 6 + 3 = 15, whose
            // first page says "page one of 15". Text from another thread's file would not match.
            const int n = t * kFilesEach + i;
            SCOPED_TRACE(n);
            ASSERT_TRUE(read[t][i].has_value());
            const QStringList& pages = *read[t][i];
            // The files have four pages and three were asked for, so this also shows that the
            // limit holds.
            ASSERT_EQ(pages.size(), 3);
            EXPECT_EQ(pages[0].trimmed(), QStringLiteral("page one of %1").arg(n));
            EXPECT_EQ(pages[1].trimmed(), QStringLiteral("page two of %1").arg(n));
        }
    // Kept between calls, at most one per thread, gone once idle.
    const qsizetype kept = helperChildren().size();
    // This needs a helper that is still waiting for work, so the count must come within the 300 ms
    // idle time after the last read.
    EXPECT_GE(kept, 1);
    EXPECT_LE(kept, kThreads);
    EXPECT_TRUE(QTest::qWaitFor([] { return helperChildren().isEmpty(); }, 5000));
}

TEST(PdfText, AHelperKilledWhileIdleIsReplacedWithoutLosingTheRead) {
    // With a whole minute of idle time the helper does not end by itself during the test; the
    // signal below is what ends it.
    HelperProcessPdfText text(helperProgram(), 10000, std::chrono::minutes(1));
    const QString pdf =
        writeTextPdf(makeTempFolder() + QStringLiteral("/a.pdf"), {QStringLiteral("Invoice")});
    ASSERT_TRUE(text.firstPages(pdf, 3).has_value());
    const QList<pid_t> idle = helperChildren();
    ASSERT_EQ(idle.size(), 1);
    ::kill(idle.first(), SIGKILL);

    const std::optional<QStringList> again = text.firstPages(pdf, 3);
    ASSERT_TRUE(again.has_value());
    EXPECT_EQ(again->value(0).trimmed(), QStringLiteral("Invoice"));
}

TEST(PdfText, WhatCannotBeReadGivesNothing) {
    const QString folder = makeTempFolder();
    const QString pdf = writeTextPdf(folder + QStringLiteral("/a.pdf"), {QStringLiteral("Invoice")});
    // Stand in for a helper stuck on a hostile file, and one that crashes on it.
    const QString hangs = writeFile(folder + QStringLiteral("/hangs"), "#!/bin/sh\nexec sleep 30\n");
    const QString dies = writeFile(folder + QStringLiteral("/dies"), "#!/bin/sh\nkill -SEGV $$\n");
    for (const QString& script : {hangs, dies})
        QFile::setPermissions(script, QFile::ReadOwner | QFile::ExeOwner);

    HelperProcessPdfText real(helperProgram(), 10000, std::chrono::minutes(1));
    const QString garbage = writeFile(folder + QStringLiteral("/x.pdf"), "%PDF-1.7 this is not really a PDF");
    for (const QString& path : {garbage, folder + QStringLiteral("/missing.pdf"), folder}) {
        SCOPED_TRACE(path.toStdString());
        EXPECT_FALSE(real.firstPages(path, 3).has_value());
    }
    // An unreadable file leaves the helper usable.
    EXPECT_TRUE(real.firstPages(pdf, 3).has_value());

    for (const QString& program : {hangs, dies, folder + QStringLiteral("/absent")}) {
        SCOPED_TRACE(program.toStdString());
        // The 300 ms limit is what ends the wait for the script that sleeps 30 seconds.
        HelperProcessPdfText broken(program, 300, std::chrono::minutes(1));
        EXPECT_FALSE(broken.firstPages(pdf, 3).has_value());
    }
}

} // namespace
