/*
 * Checks by table which file names suggested by another program are used for a dropped file. In
 * these cases a name is either kept unchanged or replaced whole by the fallback; a path is not cut
 * down to its last part.
 */
#include "platform/DragOffers.h"

#include <gtest/gtest.h>

using namespace kelvane;

TEST(PromisedFileName, AnOtherProgramsSuggestionIsTakenOnlyAsABareFileName) {
    // Not passed to the function, so it must equal the function's own fallback text.
    const QString fallback = QStringLiteral("Dropped File");
    // The length limit counts UTF-8 bytes, not characters: 255 one-byte letters pass, 256 do not.
    const struct {
        QString suggested;
        QString expected;
    } cases[] = {
        {QStringLiteral("report.pdf"), QStringLiteral("report.pdf")},
        {QStringLiteral("Fjord ölü 写真.png"), QStringLiteral("Fjord ölü 写真.png")},
        {QStringLiteral("two..dots.txt"), QStringLiteral("two..dots.txt")},
        {QStringLiteral(".hidden"), QStringLiteral(".hidden")},
        {QString(255, QLatin1Char('a')), QString(255, QLatin1Char('a'))},
        {QString(), fallback},
        {QStringLiteral("."), fallback},
        {QStringLiteral(".."), fallback},
        {QStringLiteral("../../.bashrc"), fallback},
        {QStringLiteral("/etc/passwd"), fallback},
        {QStringLiteral("sub/file.txt"), fallback},
        {QStringLiteral("nul") + QChar(0) + QStringLiteral(".png"), fallback},
        {QString(256, QLatin1Char('a')), fallback},
        {QString(128, QChar(0x00e9)), fallback}, // 256 bytes in UTF-8
    };
    for (const auto& c : cases)
        EXPECT_EQ(promisedFileName(c.suggested), c.expected) << c.suggested.toStdString();
}
