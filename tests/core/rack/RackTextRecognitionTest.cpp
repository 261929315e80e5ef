// Text recognition through the real Tesseract engine.
#include "RackFixture.h"

#include "platform/TextRecognizer.h"

#include <QPainter>

using namespace kelvane;
using namespace kelvane::test;

namespace {

class RackTextRecognitionTest : public RackFixture {
protected:
    // Takes everything from the fixture except the recognizer, which is the system's own, so the
    // notification and pasteboard can still be inspected.
    std::unique_ptr<PhotoRackManager> makeTesseractRack() {
        return std::make_unique<PhotoRackManager>(
            RackEnvironment{*settings, pasteboard, frontmost, clock, folders, screenshots, notifications,
                            TextRecognizer::system(), AppEvents::shared()});
    }

    // Makes an item that exists only in memory, with black text centred on white, or a plain white
    // picture for an empty line. The font size is set in pixels so that the letters do not depend
    // on the screen's resolution.
    static RackPhotoItem itemShowing(const QString& line) {
        QImage image(900, 160, QImage::Format_ARGB32);
        image.fill(Qt::white);
        if (!line.isEmpty()) {
            QPainter painter(&image);
            QFont font = painter.font();
            font.setPixelSize(48);
            painter.setFont(font);
            painter.setPen(Qt::black);
            painter.drawText(image.rect(), Qt::AlignCenter, line);
        }
        RackPhotoItem item;
        item.id = QUuid::createUuid();
        item.image = image;
        item.name = QStringLiteral("shot.png");
        return item;
    }
};

TEST_F(RackTextRecognitionTest, ALineOfTextLandsOnThePasteboard) {
    auto rack = makeTesseractRack();
    rack->ocrTextToClipboard(itemShowing(QStringLiteral("Quarterly report draft")));
    // Recognition finishes later, and a notification marks its end whether or not text was found.
    // The wait keeps the event loop running for up to 60 seconds and returns as soon as one is
    // posted.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !notifier.posted.isEmpty(); }, 60000));
    EXPECT_EQ(notifier.posted.front(), qMakePair(QStringLiteral("Copied OCR Text 🔍"),
                                                 QStringLiteral("Extracted 1 line from shot.png.")));
    EXPECT_EQ(pasteboard.text(), QStringLiteral("Quarterly report draft"));
    // The rack has recorded the change count of its own write, so the two counts agree.
    EXPECT_EQ(rack->lastClipboardChangeCount(), pasteboard.changeCount());
}

TEST_F(RackTextRecognitionTest, ABlankImageHasNoText) {
    auto rack = makeTesseractRack();
    rack->ocrTextToClipboard(itemShowing(QString()));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !notifier.posted.isEmpty(); }, 60000));
    EXPECT_EQ(notifier.posted.front(),
              qMakePair(QStringLiteral("No Text Found"),
                        QStringLiteral("Could not recognize readable text in shot.png.")));
    // Without a result the pasteboard is not written at all, so earlier contents would survive.
    EXPECT_EQ(pasteboard.changeCount(), 0);
}

} // namespace
