/*
 * Paints three lines of text into an image, runs the system recognizer on it and expects the same
 * lines back from top to bottom; a null image has to come back as a failure.
 */
#include "platform/TextRecognizer.h"

#include <QPainter>

#include <gtest/gtest.h>

using namespace kelvane;

namespace {

TEST(TextRecognizer, ReadsLinesInReadingOrder) {
    const QStringList lines = {QStringLiteral("Invoice number seven"), QStringLiteral("Due in thirty days"),
                               QStringLiteral("Thank you kindly")};
    QImage image(800, 320, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    QFont font = painter.font();
    font.setPixelSize(40);
    painter.setFont(font);
    painter.setPen(Qt::black);
    // Rows are 90 pixels apart and 60 high: the last one runs from y = 210 to 270, inside the
    // 320-pixel image.
    for (int i = 0; i < lines.size(); ++i)
        painter.drawText(QRect(40, 30 + i * 90, 720, 60), Qt::AlignLeft | Qt::AlignVCenter, lines[i]);
    painter.end();

    const RecognizedText result = TextRecognizer::system().recognize(image);
    ASSERT_TRUE(result.succeeded()) << result.error.toStdString();
    EXPECT_EQ(result.lines, lines);
    EXPECT_FALSE(TextRecognizer::system().recognize(QImage()).succeeded());
}

} // namespace
