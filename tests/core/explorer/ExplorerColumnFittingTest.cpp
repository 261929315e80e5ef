/*
 * Checks how the texts of a file list's columns shrink as a column narrows: which candidate is
 * chosen for a width, which candidates a kind or a date offers, and when a change of choice gives
 * a haptic tick. Choosing and the kind texts are plain static functions run over tables. Dates and
 * ticks need a view model, which takes its clock, settings and file kinds from the explorer
 * fixture. Candidates run from the full text to the short one, so the index of the chosen one
 * tells how far a text was cut down.
 */
#include "ExplorerFixture.h"

#include <QFontMetricsF>

#include <cmath>

using namespace kelvane;
using namespace kelvane::test;

namespace {

using FitResult = FinderExplorerViewModel::FitResult;

TEST(ColumnFitting, TheFirstCandidateThatFitsIsChosen) {
    // Invented widths stand in for a font. A text missing from this table would measure 0 and fit
    // everywhere, so each candidate used below needs an entry.
    const QHash<QString, double> widths{
        {"long", 120.2}, {"mid", 80}, {"short", 30}, {"ten", 9.5}, {"eleven", 10.5}};
    const auto measure = [&](const QString& text) { return widths.value(text); };
    struct Case {
        QStringList candidates;
        double width;
        FitResult expected;
    };
    // The 14 passed to fitString comes off the column width before the comparison: 135 leaves 121,
    // 100 leaves 86. An empty list gives index -1 and an empty text.
    const QList<Case> cases{
        {{"long", "mid", "short"}, 100, {1, "mid"}},  // 120.2 rounds up to 121: too wide for 86
        {{"long", "mid", "short"}, 135, {0, "long"}}, // 121 fits 121
        {{"long", "mid"}, 50, {1, "mid"}},            // none fits: the last
        {{"eleven", "ten"}, 20, {1, "ten"}},          // at least 10 points remain, not 6
        {{}, 100, {-1, ""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.candidates.join(",").toStdString());
        EXPECT_EQ(FinderExplorerViewModel::fitString(c.candidates, c.width, 14, measure), c.expected);
    }
}

TEST(ColumnFitting, KindCandidatesShortenTheKindText) {
    struct Case {
        QString kind, ext;
        bool isDirectory, isApplication;
        QStringList expected;
    };
    // The second text drops a last word such as Image or Document in either case. The third is the
    // extension in capitals or, without one, the first four characters of the second: "Plain Text"
    // gives "Plai", and " Video" gives " Vid" because the space counts. Folders and applications
    // have fixed short forms, so "app" gives "App" and not "APP".
    const QList<Case> cases{
        {"PNG Image", "png", false, false, {"PNG Image", "PNG", "PNG"}},
        {"PNG image", "png", false, false, {"PNG image", "PNG", "PNG"}},
        {"Folder", "", true, false, {"Folder", "Folder", "Dir"}},
        {"Application", "app", false, true, {"Application", "Application", "App"}},
        {"Pages Document", "pages", false, false, {"Pages Document", "Pages", "PAGES"}},
        {"Plain Text Document", "", false, false, {"Plain Text Document", "Plain Text", "Plai"}},
        {" Video", "", false, false, {" Video", " Video", " Vid"}}, // nothing left: the whole kind
        {"MPEG-4 Video Archive", "", false, false, {"MPEG-4 Video Archive", "MPEG-4", "MPEG"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind.toStdString());
        EXPECT_EQ(FinderExplorerViewModel::kindCandidates(c.kind, c.ext, c.isDirectory, c.isApplication),
                  c.expected);
    }
}

class DateCandidatesTest : public ExplorerFixture {
protected:
    // Members are initialised before the constructor's body runs, so now already has its value
    // here although it is declared below.
    DateCandidatesTest() { clock.set(now); }
    const QDateTime now{QDate(2026, 11, 10), QTime(14, 32, 28)}; // local time
};

TEST_F(DateCandidatesTest, TodayYesterdayAndOtherDatesInTheInterfaceLanguage) {
    auto model = makeModel();
    const QDateTime today(now.date(), QTime(14, 5));
    EXPECT_EQ(model->dateCandidates(today), (QStringList{"Today at 14:05", "Today, 14:05", "14:05"}));
    EXPECT_EQ(model->dateCandidates(today.addDays(-1)),
              (QStringList{"Yesterday at 14:05", "Yesterday, 14:05", "14:05"}));
    // Neither today nor yesterday: five forms instead of three, the last two without the time. The
    // day comes before the month, so 07/03 is 7 March.
    const QDateTime lastYear(QDate(2025, 3, 7), QTime(9, 41));
    EXPECT_EQ(model->dateCandidates(lastYear), (QStringList{"7 March 2025 at 09:41", "7 Mar 2025 at 09:41",
                                                            "07/03/2025, 09:41", "07/03/2025", "07/03/25"}));

    // The same model is kept: the language is looked up when the candidates are asked for, not
    // when the model is made.
    settings.setAppLanguage(AppLanguage::de);
    EXPECT_EQ(model->dateCandidates(today).first(), "Heute, 14:05");
    EXPECT_EQ(model->dateCandidates(today).at(1), "Heute 14:05");
    const QStringList german = model->dateCandidates(lastYear);
    ASSERT_EQ(german.size(), 5);
    EXPECT_TRUE(german.first().contains("März")) << german.first().toStdString();
    EXPECT_EQ(german.last(), "07/03/25");
}

class HapticTest : public ExplorerFixture {};

TEST_F(HapticTest, TicksOncePerChangeOfTheFittedTextsAndNeverForOtherColumns) {
    // Set before the folder is loaded, so that both rows carry a kind with a shorter form: "PNG
    // image" can fall back to "PNG".
    facts.setKind("png", "PNG image");
    const QString f = makeTempFolder("haptic");
    writeFile(f + "/a.png");
    writeFile(f + "/b.png");
    auto model = modelAt(f);
    // Has to be the list's own font, or the threshold below would not be where the model switches
    // texts. It repeats fitString's sum: the text width rounded up, plus 14.
    const QFontMetricsF metrics(FinderExplorerViewModel::listFont(settings.debugFileListFontSize()));
    // The narrowest width at which the whole kind text still fits.
    const double fitsWhole = std::ceil(metrics.horizontalAdvance("PNG image")) + 14;

    // These columns keep no record at all, even over a swing from 300 to 20 that would change a
    // fitted text.
    for (const char* column : {"Name", "Size", "Date Last Opened"}) {
        model->checkColumnFormatHaptic(column, 300);
        model->checkColumnFormatHaptic(column, 20);
    }
    EXPECT_TRUE(model->columnFormatBuckets().isEmpty());

    struct Step {
        double width;
        int ticks; // total so far
    };
    // The order matters, since each step is compared with the record left by the one before and
    // the ticks add up.
    const QList<Step> steps{
        {300, 0},           // the first call only records
        {fitsWhole, 0},     // still the whole text
        {fitsWhole - 1, 1}, // both rows switch to the short text: one tick
        {fitsWhole - 2, 1}, // no change
        {300, 2},           // back to the whole text
    };
    for (const Step& step : steps) {
        model->checkColumnFormatHaptic("Kind", step.width);
        EXPECT_EQ(haptics.ticks, step.ticks) << step.width;
    }
    // Another column has its own record.
    model->checkColumnFormatHaptic("Date Added", 30);
    // The first call for a column only records, so the total stays at 2 while the records grow to
    // two: Kind and Date Added.
    EXPECT_EQ(haptics.ticks, 2);
    EXPECT_EQ(model->columnFormatBuckets().size(), 2);
}

} // namespace
