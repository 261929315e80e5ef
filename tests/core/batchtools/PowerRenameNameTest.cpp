/*
 * Checks the naming rules of the batch rename on paths that are plain text, with the clock, locale
 * and creation dates coming from a fixed context. Small helpers build the options, so a table row
 * names only what differs from the defaults. The first test covers accepted names, the second the
 * reasons for refusal, and the last runs whole lists through plan, where a name can depend on the
 * others in the list.
 */
#include "core/batchtools/PowerRenamePlan.h"

#include <gtest/gtest.h>

#include <climits>

namespace kelvane {
namespace {

using namespace PowerRenamer;

// A fixed moment and locale make {date} and {creation} come out alike on any machine. Creation
// dates depend on the path: old.txt has one, while new.txt gets an invalid QDateTime, which makes
// {creation} fall back to now.
PowerRenameContext context() {
    PowerRenameContext c;
    c.now = QDateTime(QDate(2026, 11, 11), QTime(17, 30, 0));
    c.locale = QLocale(QLocale::English);
    c.creationDate = [](const QString& path) {
        return path.contains(QStringLiteral("old")) ? QDateTime(QDate(2001, 2, 3), QTime(4, 5, 6))
                                                    : QDateTime();
    };
    return c;
}

// The mode is left at its default, which is find and replace.
PowerRenameOptions replace(const char* find, const char* with, bool matchCase = false) {
    PowerRenameOptions o;
    o.findText = QString::fromUtf8(find);
    o.replaceText = QString::fromUtf8(with);
    o.matchCase = matchCase;
    return o;
}

PowerRenameOptions format(const char* pattern) {
    PowerRenameOptions o;
    o.mode = QStringLiteral("Format");
    o.formatPattern = QString::fromUtf8(pattern);
    return o;
}

// The options are taken by value and returned, so a row can adjust a copy inside its initialiser.
// The lambda must take a reference, or its change is lost.
template <typename F> PowerRenameOptions with(PowerRenameOptions o, F change) {
    change(o);
    return o;
}

TEST(PowerRenameNameTest, EveryModeAndOption) {
    struct Case {
        const char* name;
        PowerRenameOptions options;
        const char* file;
        // Zero-based place in the list. The counter is counterStart plus this, so index 2 with the
        // default start gives 003.
        qint64 index;
        const char* expected;
    };
    // Find and replace texts are taken literally: a.b does not match aXb, and $1 is no group
    // reference. Cleaning applies to the original name before the pattern is filled, so IMG_0042
    // becomes IMG while the digits and dashes of {date} stay. {name} is filled in before the
    // counter, so a {count} inside a file name is replaced as well.
    const Case cases[] = {
        {"replace, any case", replace("img", "Photo"), "IMG_0042.JPG", 0, "Photo_0042.JPG"},
        {"replace, match case misses", replace("img", "Photo", true), "IMG_0042.JPG", 0, "IMG_0042.JPG"},
        {"replace, match case hits", replace("IMG", "Photo", true), "IMG_0042.JPG", 0, "Photo_0042.JPG"},
        {"replace every match", replace("a", "o"), "banana.txt", 0, "bonono.txt"},
        {"a dot is a dot", replace("a.b", "X"), "a.b aXb.txt", 0, "X aXb.txt"},
        {"$1 stays as typed", replace("(x)", "$1\\1"), "(x).txt", 0, "$1\\1.txt"},
        {"zero-width space between letters", replace("ab", "Z"), "a\u200Bb.txt", 0, "Z.txt"},
        {"extension untouched by replace", replace("txt", "md"), "txt.txt", 0, "md.txt"},
        {"empty find leaves the name", replace("", "x"), "keep.me", 0, "keep.me"},
        {"soft hyphens only: plain search", replace("\u00AD", "x"), "a\u00ADb.txt", 0, "axb.txt"},
        {"date and name", format("{date}_{name}"), "IMG_0042.JPG", 0, "2026-11-11_IMG_0042.JPG"},
        {"digits and symbols removed",
         with(format("{date}_{name}"), [](auto& o) { o.removeNumbers = o.removeSymbols = true; }),
         "IMG_0042.JPG", 0, "2026-11-11_IMG.JPG"},
        {"counter of the third", format("Trip {counter}"), "x.JPG", 2, "Trip 003.JPG"},
        {"lower, both",
         with(format("Trip {counter}"),
              [](auto& o) {
                  // Case is applied to the finished name, so the word Trip from the pattern is
                  // lowered as well.
                  o.caseMode = "lower";
                  o.targetScope = "both";
              }),
         "x.JPG", 2, "trip 003.jpg"},
        {"counter start and width",
         with(format("{counter}"),
              [](auto& o) {
                  // 120 plus index 3 gives 123: the width is a minimum and doesn't cut longer
                  // numbers.
                  o.counterStart = 120;
                  o.counterDigits = 2;
              }),
         "x.txt", 3, "123.txt"},
        {"count without zeros", with(format("x{count}"), [](auto& o) { o.counterStart = 0; }), "f.txt", 7,
         "x7.txt"},
        {"width zero", with(format("{counter}"), [](auto& o) { o.counterDigits = 0; }), "f.txt", 4, "5.txt"},
        {"negative counter",
         with(format("{counter}"),
              [](auto& o) {
                  // The sign counts towards the width, so -9 at width 3 is -09, not -009.
                  o.counterStart = -9;
                  o.counterDigits = 3;
              }),
         "f.txt", 0, "-09.txt"},
        {"creation date", format("{creation}"), "old.txt", 0, "2001-02-03.txt"},
        {"unknown creation is now", format("{creation}"), "new.txt", 0, "2026-11-11.txt"},
        {"name holding {count} is counted too", format("{name}"), "a{count}.txt", 4, "a5.txt"},
        {"numbers, both scopes",
         with(PowerRenameOptions{},
              [](auto& o) {
                  o.removeNumbers = true;
                  o.targetScope = "both";
              }),
         "song.mp3", 0, "song.mp"},
        {"extension lost",
         with(PowerRenameOptions{},
              [](auto& o) {
                  // The digits are the whole extension here; when none is left, its dot goes as
                  // well.
                  o.removeNumbers = true;
                  o.targetScope = "both";
              }),
         "clip.123", 0, "clip"},
        {"numbers, name only", with(PowerRenameOptions{}, [](auto& o) { o.removeNumbers = true; }), "a1.mp3",
         0, "a.mp3"},
        {"unicode digits", with(PowerRenameOptions{}, [](auto& o) { o.removeNumbers = true; }),
         "x\u0663y.txt", 0, "xy.txt"},
        {"symbols", with(PowerRenameOptions{}, [](auto& o) { o.removeSymbols = true; }), "a-b_c (1) €.txt", 0,
         "abc 1 .txt"},
        {"capitalize keeps the extension",
         with(PowerRenameOptions{},
              [](auto& o) {
                  // Unlike lower and upper, capitalize leaves the extension alone even with the
                  // scope both.
                  o.caseMode = "capitalize";
                  o.targetScope = "both";
              }),
         "my file.JPG", 0, "My File.JPG"},
        {"upper, both",
         with(PowerRenameOptions{},
              [](auto& o) {
                  o.caseMode = "upper";
                  o.targetScope = "both";
              }),
         "my file.jpg", 0, "MY FILE.JPG"},
        {"upper, name only", with(PowerRenameOptions{}, [](auto& o) { o.caseMode = "upper"; }), "my file.jpg",
         0, "MY FILE.jpg"},
        {"unknown case mode", with(PowerRenameOptions{}, [](auto& o) { o.caseMode = "odd"; }), "Ab.txt", 0,
         "Ab.txt"},
        {"unknown mode", with(format("{date}"), [](auto& o) { o.mode = "Neither"; }), "Ab.txt", 0, "Ab.txt"},
        {"hidden name", with(PowerRenameOptions{}, [](auto& o) { o.removeNumbers = true; }), "2024.jpg", 0,
         ".jpg"},
        {"no extension", format("{name}-1"), "README", 0, "README-1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const PowerRenameName result =
            computeNewName(QStringLiteral("/f/") + QString::fromUtf8(c.file), c.index, std::nullopt,
                           c.options, compiledFindRegex(c.options), context());
        EXPECT_EQ(result.name, QString::fromUtf8(c.expected));
        // An absent refusal marks the name as usable; .jpg, left over from 2024.jpg, still passes.
        EXPECT_FALSE(result.refusal.has_value());
    }
}

TEST(PowerRenameNameTest, UnusableNamesAreRefused) {
    struct Case {
        const char* name;
        PowerRenameOptions options;
        const char* file;
        qint64 index;
        const char* refusal;
    };
    // a-b.txt would become a/b.txt, 123 loses all its characters, and x. turns into two dots. The
    // last row adds 1 to the largest qint64, which has no valid result.
    const Case cases[] = {
        {"slash", replace("-", "/"), "a-b.txt", 0, "Name not allowed"},
        {"empty", with(PowerRenameOptions{}, [](auto& o) { o.removeNumbers = true; }), "123", 0,
         "Name not allowed"},
        {"dot dot", replace("x", "."), "x.", 0, "Name not allowed"},
        {"counter past the range", with(format("{counter}"), [](auto& o) { o.counterStart = LLONG_MAX; }),
         "f.txt", 1, "Counter out of range"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto result = computeNewName(QStringLiteral("/f/") + QString::fromUtf8(c.file), c.index,
                                           std::nullopt, c.options, compiledFindRegex(c.options), context());
        EXPECT_EQ(result.refusal, QString::fromUtf8(c.refusal));
    }
}

TEST(PowerRenamePlanTest, GroupsAndCounts) {
    PowerRenameOptions o = format("{name}_{counter}");
    o.countOnlyDuplicates = true;
    const QStringList files{"/f/IMG_1.jpg", "/f/img_1.png", "/f/IMG_2.jpg"};
    QStringList names;
    for (const auto& item : plan(files, o, context()))
        names.append(item.newName);
    // Names are compared without case or extension, so IMG_1.jpg and img_1.png form one group. The
    // first keeps its name, the second gets 002, and IMG_2.jpg, alone in its group, has no number;
    // the underscore before {counter} goes with it.
    EXPECT_EQ(names, (QStringList{"IMG_1.jpg", "img_1_002.png", "IMG_2.jpg"}));
    o.countOnlyDuplicates = false;
    names.clear();
    for (const auto& item : plan(files, o, context()))
        names.append(item.newName);
    // With the option off, the number is simply the place in the list.
    EXPECT_EQ(names, (QStringList{"IMG_1_001.jpg", "img_1_002.png", "IMG_2_003.jpg"}));

    // A case-only change is a change; nothing to rename reads 0 of 0.
    PowerRenameOptions lower;
    lower.caseMode = QStringLiteral("lower");
    const auto items = plan({"/f/IMG.jpg", "/f/done.jpg"}, lower, context());
    EXPECT_TRUE(items[0].isChanged);
    EXPECT_FALSE(items[1].isChanged);
    EXPECT_EQ(changeCountText(items), QStringLiteral("1 of 2 will change"));
    EXPECT_EQ(changeCountText(plan({}, lower, context())), QStringLiteral("0 of 0 will change"));
}

} // namespace
} // namespace kelvane
