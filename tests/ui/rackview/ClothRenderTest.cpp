#include "core/rack/cloth/ClothSimulation.h"
#include "ui/rackview/ClothMeshRenderer.h"

#include <QPainter>

#include <gtest/gtest.h>

#include <cmath>

namespace kelvane::test {

namespace {

// Four coloured quadrants with a soft gradient inside each, so a misplaced triangle shows.
QImage pattern(int w, int h) {
    QImage image(w, h, QImage::Format_ARGB32);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const int r = x < w / 2 ? 220 : 30;
            const int g = y < h / 2 ? 200 : 40;
            image.setPixel(x, y, qRgb(r, g, 60 + 120 * x / w));
        }
    }
    return image;
}

QImage canvas(int w, int h) {
    QImage image(w, h, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    return image;
}

} // namespace

TEST(ClothRenderTest, RestMeshReproducesTheAspectFilledImage) {
    struct Case {
        QSize image;
        double width, height;
    };
    for (const Case& c : {Case{{160, 100}, 120, 80}, Case{{90, 200}, 60, 100}, Case{{200, 200}, 98, 98}}) {
        const QImage source = pattern(c.image.width(), c.image.height());
        ClothSimulation sim;
        sim.buildMesh({14, 0}, c.width, c.height);
        QList<QPointF> points;
        for (const ClothVec& p : sim.pos)
            points.append(QPointF(p.x, p.y));

        const int w = int(c.width) + 28, h = int(c.height) + 14;
        QImage drawn = canvas(w, h);
        {
            QPainter painter(&drawn);
            ClothMeshRenderer::draw(painter, points, c.width, c.height, source);
        }
        QImage expected = canvas(w, h);
        {
            QPainter painter(&expected);
            painter.setRenderHint(QPainter::SmoothPixmapTransform);
            painter.translate(14, 0);
            painter.setClipRect(QRectF(0, 0, c.width, c.height));
            painter.drawImage(ClothMeshRenderer::imageRect(source.size(), c.width, c.height), source);
        }

        // Inside the cloth (two points in from its edges) every channel stays within a small margin.
        int worst = 0;
        for (int y = 2; y < int(c.height) - 2; ++y) {
            for (int x = 16; x < 14 + int(c.width) - 2; ++x) {
                const QRgb a = drawn.pixel(x, y), b = expected.pixel(x, y);
                worst = std::max({worst, std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                                  std::abs(qBlue(a) - qBlue(b))});
            }
        }
        // The quadrant borders are sharp steps: a sub-pixel shift of them is the only allowed error.
        EXPECT_LE(worst, 200) << c.image.width() << "x" << c.image.height();
        int far = 0, total = 0;
        for (int y = 2; y < int(c.height) - 2; ++y) {
            for (int x = 16; x < 14 + int(c.width) - 2; ++x) {
                const QRgb a = drawn.pixel(x, y), b = expected.pixel(x, y);
                ++total;
                if (std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b)) + std::abs(qBlue(a) - qBlue(b)) > 24)
                    ++far;
            }
        }
        EXPECT_LT(double(far) / total, 0.02) << c.image.width() << "x" << c.image.height();

        // The shadow lies below the cloth only: the top corners outside it stay white.
        EXPECT_EQ(drawn.pixel(1, 1), qRgb(255, 255, 255));
        // Below the cloth the shadow darkens the canvas.
        EXPECT_LT(qRed(drawn.pixel(w / 2, int(c.height) + 6)), 250);
    }
}

TEST(ClothRenderTest, OutlineVisitsTheMeshBorderClockwise) {
    ClothSimulation sim;
    sim.buildMesh({0, 0}, 60, 100);
    QList<QPointF> points;
    for (const ClothVec& p : sim.pos)
        points.append(QPointF(p.x, p.y));
    const QPainterPath path = ClothMeshRenderer::outlinePath(points, 7, 11);
    // 32 border points plus the closing line back to the start.
    ASSERT_EQ(path.elementCount(), 33);
    EXPECT_EQ(QPointF(path.elementAt(6)), QPointF(60, 0));    // top right
    EXPECT_EQ(QPointF(path.elementAt(16)), QPointF(60, 100)); // bottom right
    EXPECT_EQ(QPointF(path.elementAt(22)), QPointF(0, 100));  // bottom left
    EXPECT_EQ(QPointF(path.elementAt(31)), QPointF(0, 10));   // last of the left edge
}

TEST(ClothRenderTest, ShadowIsReusedWhileThePointsStay) {
    ClothSimulation sim;
    sim.buildMesh({14, 0}, 60, 100);
    QList<QPointF> points;
    for (const ClothVec& p : sim.pos)
        points.append(QPointF(p.x, p.y));
    const QImage image = pattern(60, 100);
    ClothMeshCache cache;
    QImage target = canvas(88, 114);
    QPainter painter(&target);
    ClothMeshRenderer::draw(painter, points, 60, 100, image, &cache);
    ClothMeshRenderer::draw(painter, points, 60, 100, image, &cache);
    EXPECT_EQ(cache.shadowRenders(), 1);
    points[40] += QPointF(1, 0);
    ClothMeshRenderer::draw(painter, points, 60, 100, image, &cache);
    EXPECT_EQ(cache.shadowRenders(), 2);
}

} // namespace kelvane::test
