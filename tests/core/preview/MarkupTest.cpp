/*
 * Checks the geometry, state and pixel output behind the screenshot preview. Tables of cases pin
 * the window frame, stroke widths, crop and loupe position, where each row works out a limit by
 * its numbers. The rest runs short sequences: marks are undone down to an empty state, two images
 * are rendered under the same redaction and compared, and a sampler is rebuilt from a tiny image
 * before it is asked for colours. Nothing is shared between the tests, and points and crops are
 * given as fractions of the image, not as pixels.
 */
#include "core/preview/MarkupRenderer.h"
#include "core/preview/PixelSampler.h"
#include "core/preview/PreviewFrame.h"
#include "core/preview/ScreenshotPreviewState.h"

#include <QPainter>

#include <gtest/gtest.h>

namespace kelvane::test {

namespace {

// Every mark gets a fresh id, so tests can tell marks apart after some have been undone.
RackAnnotation mark(RackMarkupTool tool, QList<QPointF> points, QColor colour = Qt::red) {
    return RackAnnotation{QUuid::createUuid(), tool, colour, std::move(points)};
}

} // namespace

TEST(PreviewFrameTest, WindowFitsTheImageAndTheScreen) {
    struct Case {
        QRectF visible;
        QSizeF image;
        bool markup;
        QSizeF size;
    };
    const QRectF large(0, 0, 2560, 1400);
    const QRectF laptop(0, 25, 1440, 875);
    // Second row: 72 % of 1440 × 875 is 1036.8 × 630. The height limits a 4:3 image to 840 × 630,
    // and 40 more in width and 100 more in height around it give 880 × 730. The last row gives up
    // the 780 needed for markup, since the frame must stay within a screen only 500 wide.
    const Case cases[] = {
        {large, {100, 50}, false, {580, 340}},      // never enlarged
        {laptop, {4000, 3000}, false, {880, 730}},  // fitted into 72 %
        {laptop, {4000, 3000}, true, {880, 730}},   // wide enough for markup already
        {large, {100, 50}, true, {780, 340}},       // markup needs 780
        {QRectF(0, 0, 500, 300), {4000, 3000}, true, {460, 260}}, // 40 inside a small screen
    };
    for (const Case& c : cases) {
        const QRectF frame = PreviewFrame::frameFor(c.visible, c.image, c.markup);
        EXPECT_NEAR(frame.width(), c.size.width(), 1e-6) << c.image.width() << " " << c.markup;
        EXPECT_NEAR(frame.height(), c.size.height(), 1e-6) << c.image.width() << " " << c.markup;
        EXPECT_EQ(frame.center(), c.visible.center());
    }
    // Entering markup widens a narrow window about its centre, inside the screen's edges.
    const QRectF narrow(40, 100, 580, 340);
    // The narrow window's centre is at x = 40 + 290 = 330, so a width of 780 would start at 330 -
    // 390 = -60. The edge margin moves that to 20.
    const QRectF wide = PreviewFrame::widenedForMarkup(large, narrow);
    EXPECT_EQ(wide.width(), 780);
    EXPECT_EQ(wide.x(), 20); // kept 20 points inside the left edge
    const QRectF already(100, 100, 880, 730);
    EXPECT_EQ(PreviewFrame::widenedForMarkup(laptop, already), already);
}

TEST(PreviewStateTest, UndoTakesMarksNewestFirstThenTheCrop) {
    ScreenshotPreviewState state;
    EXPECT_EQ(state.selectedTool, RackMarkupTool::arrow);
    EXPECT_EQ(state.selectedColorIndex, 0);
    for (int i = 0; i < 3; ++i)
        state.annotations.append(mark(RackMarkupTool::pen, {{0.1 * i, 0}, {0.2, 0.2}}));
    // Undo removes from the end, so after two of three marks are gone the one left must carry this
    // id.
    const QUuid first = state.annotations[0].id;
    state.cropRect = QRectF(0.1, 0.1, 0.5, 0.5);
    state.undoAnnotation();
    state.undoAnnotation();
    EXPECT_EQ(state.annotations.size(), 1);
    EXPECT_EQ(state.annotations[0].id, first);
    EXPECT_TRUE(state.cropRect.has_value());
    state.undoAnnotation();
    EXPECT_TRUE(state.cropRect.has_value());
    state.undoAnnotation();
    EXPECT_FALSE(state.cropRect.has_value());
    EXPECT_FALSE(state.canUndo());
    // Undo on an empty state must do nothing rather than remove from an empty list.
    state.undoAnnotation(); // nothing left
    EXPECT_TRUE(state.annotations.isEmpty());

    // Raw names match by exact case, so "highlight" is rejected.
    EXPECT_EQ(rackMarkupToolFromRaw("Highlight"), RackMarkupTool::highlight);
    EXPECT_EQ(rackMarkupToolFromRaw("highlight"), std::nullopt);
}

TEST(MarkupRendererTest, StrokeWidthsFollowTheLongerSide) {
    struct Case {
        MarkupRenderer::Surface surface;
        double d;
        MarkupRenderer::Widths widths;
    };
    using S = MarkupRenderer::Surface;
    // A side of 400 is a fifth of 2000, yet the pen is 3.5 and not 9 / 5 = 1.8: strokes on small
    // images stay thicker than plain scaling would make them.
    const Case cases[] = {
        {S::image, 2000, {9, 10, 38, 48, 8}},
        {S::image, 400, {3.5, 4, 16, 18, 4}},
        {S::screen, 600, {3, 3.5, 14, 16, 4}},
    };
    for (const Case& c : cases) {
        const MarkupRenderer::Widths w = MarkupRenderer::widths(c.surface, c.d);
        EXPECT_NEAR(w.pen, c.widths.pen, 1e-9) << c.d;
        EXPECT_NEAR(w.arrow, c.widths.arrow, 1e-9) << c.d;
        EXPECT_NEAR(w.arrowHead, c.widths.arrowHead, 1e-9) << c.d;
        EXPECT_NEAR(w.highlight, c.widths.highlight, 1e-9) << c.d;
        EXPECT_NEAR(w.redactRadius, c.widths.redactRadius, 1e-9) << c.d;
    }
    // A zero-length arrow points along +x: its head opens to the left of the end point.
    const auto [p1, p2] = MarkupRenderer::arrowHead({50, 50}, {50, 50}, 16);
    EXPECT_LT(p1.x(), 50);
    EXPECT_LT(p2.x(), 50);
    // The two head points lie mirrored about the line y = 50, so their y values add up to 100.
    EXPECT_NEAR(p1.y() + p2.y(), 100, 1e-9);
}

TEST(MarkupRendererTest, CropKeepsItsPixelsWithinLimits) {
    struct Case {
        QRectF crop;
        QSize image;
        QSize result;
    };
    // Crops are fractions: 0.5 + 0.75 runs past the edge, so half of 1000 × 800 remains. In the
    // second row 0.021 × 100 is only 2.1 pixels and is raised to 4, while a side of 0.02 or less
    // drops the whole crop.
    const Case cases[] = {
        {{0.5, 0.5, 0.75, 0.75}, {1000, 800}, {500, 400}}, // clipped by the image edge
        {{0.1, 0.1, 0.021, 0.021}, {100, 100}, {4, 4}},    // at least 4 pixels
        {{0.1, 0.1, 0.02, 0.5}, {100, 100}, {100, 100}},   // too thin: ignored
        {{0.1, 0.1, 0.5, 0.015}, {100, 100}, {100, 100}},
    };
    for (const Case& c : cases) {
        QImage image(c.image, QImage::Format_ARGB32);
        image.fill(Qt::blue);
        const auto result = MarkupRenderer::renderComposite(image, {}, c.crop, true);
        ASSERT_TRUE(result.has_value());
        EXPECT_EQ(result->size(), c.result) << c.crop.width();
    }
    // A null image has nothing to render, which is reported as an empty optional.
    EXPECT_FALSE(MarkupRenderer::renderComposite(QImage(), {}, std::nullopt, true).has_value());
}

TEST(MarkupRendererTest, RedactionHidesEveryCoveredPixel) {
    // Two images that differ only under the redaction save identical pixels there.
    QImage plain(400, 300, QImage::Format_ARGB32);
    plain.fill(Qt::white);
    QImage secret = plain;
    {
        QPainter painter(&secret);
        // This rectangle is what the redaction from 0.3 to 0.7 covers at 400 × 300: x from 120 to
        // 280, y from 90 to 210.
        painter.fillRect(QRect(120, 90, 160, 120), QColor(255, 0, 0));
        painter.setPen(Qt::black);
        painter.drawText(QRect(130, 100, 140, 100), Qt::AlignCenter, QStringLiteral("password 1234"));
    }
    const RackAnnotation redact = mark(RackMarkupTool::redact, {{0.3, 0.3}, {0.7, 0.7}});
    const auto a = MarkupRenderer::renderComposite(plain, {redact}, std::nullopt, false);
    const auto b = MarkupRenderer::renderComposite(secret, {redact}, std::nullopt, false);
    ASSERT_TRUE(a && b);
    const QColor expected = QColor::fromRgbF(0.06f, 0.06f, 0.06f);
    const int inset = 4 + 1; // corner radius 4 at this size, plus a pixel
    for (int y = 90 + inset; y < 210 - inset; ++y) {
        for (int x = 120 + inset; x < 280 - inset; ++x) {
            // Equal pixels show that nothing of the content underneath shines through; the next
            // check pins the fill colour itself.
            ASSERT_EQ(a->pixel(x, y), b->pixel(x, y)) << x << "," << y;
            ASSERT_EQ(QColor(b->pixel(x, y)).rgb(), expected.rgb()) << x << "," << y;
        }
    }
}

TEST(PixelSamplerTest, SamplesUnpremultipliedColours) {
    QImage image(4, 3, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    // Red 64 at alpha 128 stands for 64 × 255 / 128, about 128 or hex 80. Without undoing the
    // premultiplication the text would start with "#40".
    reinterpret_cast<QRgb*>(image.scanLine(0))[0] = qRgba(64, 0, 0, 128); // premultiplied half-red
    reinterpret_cast<QRgb*>(image.scanLine(2))[3] = qRgba(255, 0, 0, 255);
    PixelSampler sampler;
    sampler.rebuild(image);
    const auto half = sampler.sample({0, 0});
    ASSERT_TRUE(half);
    EXPECT_TRUE(half->hex.startsWith("#80")) << half->hex.toStdString();
    // The coordinate 1 would be column 4 of 4 and row 3 of 3, so it has to be held to the last
    // pixel.
    EXPECT_EQ(sampler.sample({1, 1})->hex, "#FF0000"); // bottom right
    EXPECT_EQ(sampler.sample({0.5, 0.5})->hex, "#000000"); // transparent
    // The loupe of the top-left pixel shows the image only in its lower right part.
    const QImage patch = half->patch;
    // The sampled pixel sits at (5, 5) of the 11 × 11 patch. For image pixel (0, 0) the patch
    // columns and rows 0 to 4 lie outside the image and show the dark grey.
    ASSERT_EQ(patch.size(), QSize(11, 11));
    EXPECT_EQ(QColor(patch.pixel(0, 0)).rgb(), QColor::fromRgbF(0.1f, 0.1f, 0.1f).rgb());
    EXPECT_EQ(qAlpha(patch.pixel(5, 5)), 255);
    EXPECT_GT(qRed(patch.pixel(5, 5)), qRed(patch.pixel(0, 0))); // the sampled pixel over the grey

    PixelSampler empty;
    // A sampler that was not given an image returns no sample.
    EXPECT_FALSE(empty.sample({0.5, 0.5}));
}

TEST(PixelSamplerTest, LoupeSitsAboveThePointerOrBelowNearTheTop) {
    struct Case {
        QPointF pointer;
        QSizeF area;
        QPointF centre;
    };
    // The loupe sits 70 above the pointer (300 - 70 = 230), or 70 below near the top (20 + 70 =
    // 90). In the third row 120 + 70 = 190 would leave an area 150 high, and the centre ends up at
    // 90. Sideways it keeps 54 from either edge: 10 becomes 54 and 395 becomes 346.
    const Case cases[] = {
        {{200, 20}, {400, 400}, {200, 90}},
        {{200, 300}, {400, 400}, {200, 230}},
        {{200, 120}, {400, 150}, {200, 90}},
        {{10, 300}, {400, 400}, {54, 230}},
        {{395, 300}, {400, 400}, {346, 230}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(loupeCentre(c.pointer, c.area), c.centre) << c.pointer.x() << "," << c.pointer.y();
}

} // namespace kelvane::test
