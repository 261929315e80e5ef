// Manual runs with the real triage engine and history store on the worker thread.
#include "support/PdfFixtures.h"
#include "support/TriageShell.h"

#include <QDir>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>

using namespace kelvane;
using namespace kelvane::test;

TEST(ManualRun, EveryBatchIsWrittenBeforeItsNotificationsAndActivityRowsAppearInTheSynchronousOrder) {
    TriageRig rig;
    rig.settings.setEnableNotifications(true);
    const QString data = rig.root + "/Data";
    rig.addRule("Data", "csv", data);
    const QString downloads = rig.folders.downloads();
    QDir().mkpath(downloads);
    QStringList names;
    // Zero-padded numbers, row000 to row299, make the order by name the same as the order by
    // number, which the comparison with the recorded rows relies on.
    for (int i = 0; i < 300; ++i)
        names << QString::asprintf("row%03d.csv", i);
    for (const QString& name : std::as_const(names))
        writeFile(downloads + "/" + name);

    FakeAppPresence presence;
    AppViewModel model(triageShellServices(rig, presence));
    // Whatever the list or the notifier shows must already be in the file on disk.
    QStringList unwrittenRows;
    int listChanges = 0;
    // Reads the history file at the very moment the list changes. A row whose identifier is not
    // yet in it was shown too early and is noted by name.
    QObject::connect(&model, &AppViewModel::recentActionsChanged, [&] {
        ++listChanges;
        const QByteArray stored = readFile(rig.history.historyFilePath());
        for (const TriageAction& action : model.recentActions())
            if (!stored.contains(action.id.toString(QUuid::WithoutBraces).toUpper().toUtf8()))
                unwrittenRows << action.fileName;
    });
    QStringList unwrittenNotifications;
    qsizetype checkedNotifications = 0;
    // With an interval of 0 this fires on each pass of the event loop, so notifications are
    // checked soon after they are posted. The counter lives outside the lambda, so each is checked
    // once.
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        // The fake notifier is called on the main thread; each body names the filed file.
        const QByteArray stored = readFile(rig.history.historyFilePath());
        for (; checkedNotifications < rig.notifier.posted.size(); ++checkedNotifications) {
            // The file name is the body's text up to the first space, which works because the
            // names made above contain none.
            const QString file = rig.notifier.posted.at(checkedNotifications).second.section(' ', 0, 0);
            if (!stored.contains(file.toUtf8()))
                unwrittenNotifications << file;
        }
    });
    watch.start(0);

    model.runManualTriage(ManualTriageMode::invoices, "Invoices");
    ASSERT_TRUE(QTest::qWaitFor([&] { return !model.manualRunActive(); }, 60000));
    ASSERT_TRUE(rig.waitForNotifications(300));
    // Gives the watch time to look at the last notifications, and lets any beyond the 300th arrive
    // before the exact count is compared.
    QTest::qWait(50);
    watch.stop();

    EXPECT_EQ(model.screenshotCleanupFeedback(), QStringLiteral("Invoices: 300 files handled"));
    EXPECT_TRUE(unwrittenRows.isEmpty()) << unwrittenRows.join(", ").toStdString();
    EXPECT_TRUE(unwrittenNotifications.isEmpty()) << unwrittenNotifications.join(", ").toStdString();
    EXPECT_EQ(checkedNotifications, 300);
    EXPECT_GE(listChanges, 1);
    // Newest first, as the listing order filed them one by one.
    QStringList recorded;
    // The list is newest first, so prepending turns it back into filing order.
    for (const TriageAction& action : model.recentActions())
        recorded.prepend(action.fileName);
    EXPECT_EQ(recorded, names);
    EXPECT_EQ(QDir(data).entryList(QDir::Files).size(), 300);
}

// Hands the engine six PDFs and a text note in one call, then checks the target of each PDF and
// the order of the history, so a result read ahead but attached to the wrong file would show.
TEST(ManualRun, PdfsReadAheadAreFiledInOrderUnderTheirOwnCategories) {
    TriageRig rig;
    rig.settings.setAutoSortInvoices(true);
    rig.settings.setAutoSortGeneralPDFs(true);
    const QString downloads = rig.folders.downloads();
    QDir().mkpath(downloads);
    struct Case {
        QString name;
        QString text;
        // Path below the documents folder. Empty means that the file is not filed, and it is then
        // written as a plain file instead of a PDF.
        QString filedAs;
    };
    const QString today = rig.clock.now().date().toString(Qt::ISODate);
    const QList<Case> cases = {
        {"a-bill.pdf", "Invoice from Apple", "Receipts/" + today + "_Apple_Receipt.pdf"},
        {"b-statement.pdf", "Bank statement, closing balance",
         "Financial Statements/" + today + "_Bank_Statement.pdf"},
        {"c-note.txt", "", ""},
        {"d-cv.pdf", "Curriculum vitae", "Career/" + today + "_Resume.pdf"},
        {"e-bill.pdf", "Invoice from Amazon", "Receipts/" + today + "_Amazon_Receipt.pdf"},
        {"f-plain.pdf", "Minutes of the meeting", "Documents/" + today + "_f-plain.pdf"},
        {"g-bill.pdf", "Receipt, Stripe", "Receipts/" + today + "_Stripe_Receipt.pdf"},
    };
    QStringList paths;
    for (const Case& c : cases)
        paths << (c.filedAs.isEmpty() ? writeFile(downloads + "/" + c.name)
                                      : writeTextPdf(downloads + "/" + c.name, {c.text}));

    std::atomic_bool stop = false;
    QList<int> committedDone;
    const int filed =
        rig.engine.processFiles(paths, std::nullopt, stop, [&](int done, int) { committedDone << done; });
    EXPECT_EQ(filed, 6);
    // Progress also counts the note that is left alone: it ends at 7 although 6 files were filed.
    EXPECT_EQ(committedDone.last(), int(cases.size()));
    QStringList filedNames;
    for (const Case& c : cases) {
        if (c.filedAs.isEmpty())
            continue;
        EXPECT_TRUE(QFileInfo::exists(rig.folders.documents() + "/" + c.filedAs)) << c.filedAs.toStdString();
        // Prepended because the history lists its newest action first.
        filedNames.prepend(c.name);
    }
    QStringList recorded;
    for (const TriageAction& action : rig.history.getAllActions())
        recorded << action.fileName;
    EXPECT_EQ(recorded, filedNames);
}
