/*
 * Checks how copied text becomes a square picture on the rack: how it is cut and named, which font
 * size and wrapping it gets, and how it is drawn. The first tests call TextSquare directly with a
 * letter limit. The later ones go through a rack as well, where the limit comes from the settings
 * and each redraw raises an item's revision. Letters are counted as a reader sees them, not as
 * UTF-16 units.
 */
#include "RackFixture.h"

#include "core/rack/TextSquare.h"

using namespace kelvane;
using namespace kelvane::test;

namespace {

class TextSquareTest : public RackFixture {};

TEST_F(TextSquareTest, ShownTextIsCutAtTheLetterLimit) {
    const QString ellipsis = QStringLiteral("\u2026");
    const QString thumbs = QStringLiteral("\U0001F44D\U0001F3FD"); // one letter: thumb with skin tone
    struct Case {
        QString text;
        qint64 limit;
        QString shown;
    };
    // Spaces at the ends are trimmed before counting, so the third text has exactly 6 letters and
    // gets no ellipsis. Trimming happens again after the cut: five letters of the fourth text end
    // in two spaces, which go before the ellipsis is added. Two thumbs, an accented e and an x
    // make 4 letters, so a limit of 3 drops only the x. A limit of 0 still shows one letter.
    const Case cases[] = {
        {QStringLiteral("abcde"), 5, QStringLiteral("abcde")},
        {QStringLiteral("abcdef"), 5, QStringLiteral("abcde") + ellipsis},
        {QStringLiteral("  abcdef \n"), 6, QStringLiteral("abcdef")},
        {QStringLiteral("abc  def"), 5, QStringLiteral("abc") + ellipsis},
        {thumbs + thumbs + QStringLiteral("e\u0301x"), 4, thumbs + thumbs + QStringLiteral("e\u0301x")},
        {thumbs + thumbs + QStringLiteral("e\u0301x"), 3,
         thumbs + thumbs + QStringLiteral("e\u0301") + ellipsis},
        {QStringLiteral("ab"), 0, QStringLiteral("a") + ellipsis},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TextSquare::shownText(c.text, c.limit), c.shown)
            << c.text.toStdString() << " / " << c.limit;
}

TEST_F(TextSquareTest, NamesJoinLinesAndCountLetters) {
    EXPECT_EQ(TextSquare::itemName(QStringLiteral("one\ntwo")), QStringLiteral("one two"));
    // Only the newline turns into a space; a carriage return or a tab stays as it is.
    EXPECT_EQ(TextSquare::itemName(QStringLiteral("a\r\tb")), QStringLiteral("a\r\tb"));
    const QString face = QStringLiteral("\U0001F600");
    // Each face is one letter but two UTF-16 units, so 28 letters are 56 units. Counting units
    // would have kept 14 faces. The size also shows that a cut name gets no ellipsis.
    QString long30;
    for (int i = 0; i < 30; ++i)
        long30 += face;
    EXPECT_EQ(TextSquare::letterCount(TextSquare::itemName(long30)), 28);
    EXPECT_EQ(TextSquare::itemName(long30).size(), 56);
}

TEST_F(TextSquareTest, ShortTextGetsALargerFontThanLongText) {
    const auto word = TextSquare::layout(QStringLiteral("Hello"), 200);
    // The phrase has 18 letters, so the prose has 1080 and its first part 120, both below the
    // limit of 2000. The font sizes thus differ because of the text's length, not because of a
    // cut.
    QString prose;
    for (int i = 0; i < 60; ++i)
        prose += QStringLiteral("lorem ipsum dolor ");
    const auto longText = TextSquare::layout(prose, 2000);
    const auto sentence = TextSquare::layout(prose.left(120), 2000);
    EXPECT_GT(word.fontSize, sentence.fontSize);
    EXPECT_GT(sentence.fontSize, longText.fontSize);
    EXPECT_FALSE(word.wrapsAnywhere);
    EXPECT_GE(longText.fontSize, 12);

    // A word wider than the box at every size is broken between letters.
    const auto unbroken = TextSquare::layout(QString(300, QLatin1Char('W')), 2000);
    EXPECT_TRUE(unbroken.wrapsAnywhere);
    // Text broken between letters may go below 12, the least expected above for text that wraps at
    // words, but must stay above 9.
    EXPECT_LE(unbroken.fontSize, 12);
    EXPECT_GT(unbroken.fontSize, 9);

    const QImage image = TextSquare::render(QStringLiteral("Hello"), 200);
    // The picture may have more pixels than points, so its size is divided by the pixel ratio. The
    // sample an eighth in from the corner must show the black background.
    EXPECT_EQ(image.size() / image.devicePixelRatio(), QSize(512, 512));
    EXPECT_EQ(image.pixelColor(image.width() / 8, image.height() / 8), QColor(Qt::black));
}

TEST_F(TextSquareTest, TheSquareDrawnAtTheRacksSizeHasTheSameLinesAsTheFullSquare) {
    // The box of the letters' pixels, in points of the square.
    auto letters = [](const QImage& image) {
        // The box starts out null, and uniting it with the first bright pixel gives that pixel's
        // own square. Bright pixels at (3, 4) and (10, 6) give a box at (3, 4) of 8 by 3.
        QRect box;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (qGray(image.pixel(x, y)) > 128)
                    box |= QRect(x, y, 1, 1);
        // Converting to points makes pictures of different sizes comparable: in one twice as wide
        // as kCanvas, pixel 300 is at point 150.
        const double points = double(TextSquare::kCanvas) / image.width();
        return QRectF(box.x() * points, box.y() * points, box.width() * points, box.height() * points);
    };
    auto rack = makeRack();
    const int side = rack->displaySide();
    // One word, words that wrap, and two unbroken runs that offer no space to wrap at.
    const QString texts[] = {QStringLiteral("Hello"),
                             QStringLiteral("A note with several words that wraps over a few lines of the square"),
                             QString(300, QLatin1Char('W')), QString(2000, QLatin1Char('e'))};
    for (const QString& text : texts) {
        SCOPED_TRACE(text.left(20).toStdString());
        const QImage shown = TextSquare::render(text, 200, side);
        EXPECT_EQ(shown.size(), QSize(side, side));
        // Lines broken elsewhere, another font size or another scale would move the letters.
        const QRectF small = letters(shown);
        const QRectF full = letters(TextSquare::render(text, 200));
        // Letters are drawn at all, inside the square's margins: no letters (or a square lit all
        // over) would match at both sizes too.
        ASSERT_FALSE(full.isEmpty());
        ASSERT_FALSE(small.isEmpty());
        EXPECT_TRUE(QRectF(0, 0, TextSquare::kCanvas, TextSquare::kCanvas).adjusted(4, 4, -4, -4).contains(full))
            << full.x() << "," << full.y() << " " << full.width() << "x" << full.height();
        // Two pixels of the small picture, in points, allow for rounding and smoothing at the
        // edges. At a quarter of kCanvas that is 8 points.
        const double slack = 2.0 * TextSquare::kCanvas / side;
        EXPECT_NEAR(small.left(), full.left(), slack);
        EXPECT_NEAR(small.top(), full.top(), slack);
        EXPECT_NEAR(small.right(), full.right(), slack);
        EXPECT_NEAR(small.bottom(), full.bottom(), slack);
    }
    settings->setHangCopiedTextOnRack(true);
    rack->addCopiedText(QStringLiteral("words"));
    // The item holds only the small picture in memory but still reports the size of the full one.
    EXPECT_EQ(rack->items()[0].image.size(), QSize(side, side));
    EXPECT_EQ(rack->items()[0].pictureSize(), QSize(1024, 1024));
}

TEST_F(TextSquareTest, CopiedTextMovesToTheFrontKeepingItsPinAndLimitChangesRedraw) {
    settings->setHangCopiedTextOnRack(true);
    writeFile(storePath(), "[{\"id\":\"8D1A4E0C-1B2C-4D3E-8F40-112233445566\",\"name\":\"Note\",\"date\":1,"
                           "\"isPinned\":true,\"copiedText\":\"Note\"},"
                           "{\"id\":\"8D1A4E0C-1B2C-4D3E-8F40-112233445567\",\"name\":\"Dropped Image\","
                           "\"date\":1,\"isPinned\":false}]");
    // The asset has to exist before the rack is made, or the image entry would be dropped on
    // restoring.
    writePng(rackFolder() + QStringLiteral("/assets/8D1A4E0C-1B2C-4D3E-8F40-112233445567.png"));
    auto rack = makeRack();
    settle();
    ASSERT_EQ(names(*rack), (QStringList{"Note", "Dropped Image"}));

    // Matching respects case but ignores spaces at the ends: "note" becomes a second entry, while
    // " Note\n" finds the stored "Note".
    rack->addCopiedText(QStringLiteral("note"));
    rack->addCopiedText(QStringLiteral(" Note\n"));
    ASSERT_EQ(names(*rack), (QStringList{"Note", "note", "Dropped Image"}));
    EXPECT_TRUE(rack->items()[0].isPinned);
    EXPECT_FALSE(rack->items()[1].isPinned);
    // The entry is replaced, not moved: it has a new id and takes over only the pin.
    EXPECT_NE(canonicalIdString(rack->items()[0].id), QStringLiteral("8D1A4E0C-1B2C-4D3E-8F40-112233445566"));

    const QString longText(500, QLatin1Char('x'));
    rack->addCopiedText(longText);
    // The item keeps all 500 letters. Only its name is cut, to 28, so a later change of limit can
    // draw from the full text.
    EXPECT_EQ(rack->items()[0].copiedText, longText);
    EXPECT_EQ(rack->items()[0].name, QString(28, QLatin1Char('x')));

    settings->setRackCopiedTextMaxLetters(20);
    settle();
    const auto items = rack->items();
    // These entries were added in this run and started at revision 0, so 1 means a single redraw.
    // Text of four letters is redrawn too, although a limit of 20 does not cut it.
    EXPECT_EQ(items[0].revision, 1);
    EXPECT_EQ(items[1].revision, 1);
    EXPECT_EQ(items[3].revision, 0); // the image is left alone
    EXPECT_EQ(items[0].copiedText, longText);
}

} // namespace
