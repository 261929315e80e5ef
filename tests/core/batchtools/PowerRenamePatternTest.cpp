/*
 * Checks how a rename pattern is cut into text and token segments, and how the state object edits
 * those segments while the stored pattern string follows. Typing, inserting and dragging all
 * change the segment list, and the tests then compare that list, the joined pattern or both.
 * Settings come from a fake defaults store, which is seeded before the state under test is built
 * on it. Segment indexes count texts and tokens alike, so the first token of a pattern is at index
 * 1.
 */
#include "core/batchtools/PowerRenameState.h"

#include "support/FakeUserDefaults.h"

#include <gtest/gtest.h>

namespace kelvane {
namespace {

using test::FakeUserDefaults;

// "T:x" for texts, "K:{x}" for tokens.
QStringList shape(const PatternSegments& segments) {
    QStringList out;
    for (const PatternSegment& s : segments)
        out.append((s.isToken() ? QStringLiteral("K:") : QStringLiteral("T:")) + s.value);
    return out;
}

TEST(PatternSegmentsTest, ParsesKnownTokensOnly) {
    struct Case {
        const char* pattern;
        QStringList expected;
    };
    // Texts and tokens alternate, and the list begins and ends with a text. Two tokens in a row
    // therefore get an empty text between them: "IMG{counter}{count}x" gives five segments, not
    // four. An unclosed brace or a name in other letter case stays part of the text.
    const Case cases[] = {
        {"", {"T:"}},
        {"{date}_{name}", {"T:", "K:{date}", "T:_", "K:{name}", "T:"}},
        {"IMG{counter}{count}x", {"T:IMG", "K:{counter}", "T:", "K:{count}", "T:x"}},
        {"{count", {"T:{count"}},
        {"{{name}}", {"T:{", "K:{name}", "T:}"}},
        {"{Date}", {"T:{Date}"}},
        {"a{creation}", {"T:a", "K:{creation}", "T:"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pattern);
        const PatternSegments segments = parseSegments(QString::fromUtf8(c.pattern));
        EXPECT_EQ(shape(segments), c.expected);
        // Joining must return the exact input, so parsing may not drop or normalise a character.
        EXPECT_EQ(joinSegments(segments), QString::fromUtf8(c.pattern));
    }
}

TEST(PowerRenameStateTest, OptionsReadTheirKeysAndStoreEveryChange) {
    FakeUserDefaults defaults;
    {
        PowerRenameState state(defaults);
        EXPECT_EQ(state.options(), PowerRenameOptions{});
        EXPECT_EQ(shape(state.segments()), (QStringList{"T:", "K:{date}", "T:_", "K:{name}", "T:"}));
        // Falling back to the built-in options must not store them: the store stays untouched
        // until a setter runs.
        EXPECT_TRUE(defaults.writes.isEmpty());
    }
    // The counter start is seeded as text, so it is not taken and the option stays at 1. The other
    // odd values are kept as they are: loading applies no range check to -2 digits and no list
    // check to the mode.
    defaults.seed(QStringLiteral("pr_counterStart"), QStringLiteral("string"), QStringLiteral("7"));
    defaults.seed(QStringLiteral("pr_counterDigits"), QStringLiteral("int"), -2);
    defaults.seed(QStringLiteral("pr_formatPattern"), QStringLiteral("string"), QString());
    defaults.seed(QStringLiteral("pr_mode"), QStringLiteral("string"), QStringLiteral("Other"));
    PowerRenameState state(defaults);
    EXPECT_EQ(state.options().counterStart, 1);
    EXPECT_EQ(state.options().counterDigits, -2);
    EXPECT_EQ(state.options().mode, QStringLiteral("Other"));
    // A stored null pattern is not the same as a missing key: it gives one empty text instead of
    // the default date and name pattern.
    EXPECT_EQ(shape(state.segments()), QStringList{"T:"});

    state.setMatchCase(true);
    state.setCounterStart(40);
    state.setCaseMode(QStringLiteral("upper"));
    // Each setter writes its own key once, in call order. Writing the whole option set on every
    // change would fail here.
    EXPECT_EQ(defaults.writes, (QStringList{"pr_matchCase", "pr_counterStart", "pr_caseMode"}));
    PowerRenameState reread(defaults);
    EXPECT_TRUE(reread.options().matchCase);
    EXPECT_EQ(reread.options().counterStart, 40);
    EXPECT_EQ(reread.options().caseMode, QStringLiteral("upper"));
}

TEST(PowerRenameStateTest, TypingAndInsertingTokens) {
    FakeUserDefaults defaults;
    defaults.seed(QStringLiteral("pr_formatPattern"), QStringLiteral("string"), QStringLiteral("a"));
    PowerRenameState state(defaults);
    // Keeping the id lets the loop tell an edited segment from a new one that merely has the same
    // text.
    const QUuid id = state.segments()[0].id;
    // Ordinary typing keeps the segment; the closing brace makes a chip.
    for (const QString& typed : {QStringLiteral("a{"), QStringLiteral("a{nam"), QStringLiteral("a{name")}) {
        state.updateTextSegment(0, typed);
        EXPECT_EQ(state.segments().size(), 1);
        EXPECT_EQ(state.segments()[0].id, id);
    }
    state.updateTextSegment(0, QStringLiteral("a{name}"));
    EXPECT_EQ(shape(state.segments()), (QStringList{"T:a", "K:{name}", "T:"}));
    // Focus lands on the empty text behind the new chip, so typing can go on there.
    EXPECT_EQ(state.focusedSegmentIndex(), 2);
    EXPECT_EQ(state.options().formatPattern, QStringLiteral("a{name}"));

    // After the focused first text: a new chip and an empty text before the old chip.
    state.setFocusedSegmentIndex(0);
    state.insertToken(QStringLiteral("{date}"));
    EXPECT_EQ(shape(state.segments()), (QStringList{"T:a", "K:{date}", "T:", "K:{name}", "T:"}));
    EXPECT_EQ(state.focusedSegmentIndex(), 2);
    EXPECT_EQ(state.options().formatPattern, QStringLiteral("a{date}{name}"));
    // An index past the last segment is ignored, without touching the pattern.
    state.updateTextSegment(99, QStringLiteral("ignored"));
    EXPECT_EQ(state.options().formatPattern, QStringLiteral("a{date}{name}"));
}

TEST(PowerRenameStateTest, TokenDrags) {
    FakeUserDefaults defaults;
    defaults.seed(QStringLiteral("pr_formatPattern"), QStringLiteral("string"), QStringLiteral("a{date}b"));
    PowerRenameState state(defaults);
    // Text "a" spans x 0 to 10, the chip 12 to 52 and text "b" 54 to 274, in a field that is 300
    // wide and 20 high. Points with y 5 are inside the field, points with y 200 below it.
    state.setEditorGlobalFrame(QRectF(0, 0, 300, 20));
    state.setSlotGlobalFrame(0, QRectF(0, 0, 10, 20));
    state.setSlotGlobalFrame(1, QRectF(12, 0, 40, 20));
    state.setSlotGlobalFrame(2, QRectF(54, 0, 220, 20));

    // A palette token released away from the field changes nothing and is never "outside".
    state.beginTokenDrag(QStringLiteral("{name}"), std::nullopt);
    state.updateDrag(QPointF(100, 200));
    EXPECT_FALSE(state.isDraggingOutsideField());
    EXPECT_EQ(state.hoverDropIndex(), std::nullopt);
    state.endDrag();
    EXPECT_EQ(state.options().formatPattern, QStringLiteral("a{date}b"));
    EXPECT_EQ(state.draggingToken(), std::nullopt);

    // Dropping the chip back before itself or just after it keeps the order.
    for (const double x : {12.0, 54.0}) {
        // The second argument is the segment index of the chip being moved; a token from the
        // palette has none.
        state.beginTokenDrag(QStringLiteral("{date}"), 1);
        state.updateDrag(QPointF(x, 5));
        state.endDrag();
        EXPECT_EQ(state.options().formatPattern, QStringLiteral("a{date}b"));
    }
    // A palette token dropped near the end goes to the end.
    state.beginTokenDrag(QStringLiteral("{count}"), std::nullopt);
    state.updateDrag(QPointF(290, 5));
    // x 290 lies behind the last slot, which ends at 274, so the drop index is 3, one past the
    // three segments.
    EXPECT_EQ(state.hoverDropIndex(), 3);
    state.endDrag();
    EXPECT_EQ(state.options().formatPattern, QStringLiteral("a{date}b{count}"));

    // The chip dragged out of the field is removed; its neighbours merge.
    state.beginTokenDrag(QStringLiteral("{date}"), 1);
    state.updateDrag(QPointF(100, 200));
    EXPECT_TRUE(state.isDraggingOutsideField());
    state.endDrag();
    EXPECT_EQ(state.options().formatPattern, QStringLiteral("ab{count}"));
    // Taking out the chip would leave "a" and "b" side by side. They become one text, which keeps
    // texts and tokens alternating.
    EXPECT_EQ(shape(state.segments()), (QStringList{"T:ab", "K:{count}", "T:"}));
}

} // namespace
} // namespace kelvane
