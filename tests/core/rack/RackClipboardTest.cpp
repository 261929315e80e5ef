// The rack against the real QClipboard (offscreen platform: Qt's in-process clipboard).
#include "RackFixture.h"

#include "platform/Pasteboard.h"

#include <QBuffer>
#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

using namespace kelvane;
using namespace kelvane::test;

namespace {

class RackClipboardTest : public RackFixture {
protected:
    // Uses the process-wide clipboard in place of the fixture's fake one, so these tests also
    // cover the translation to and from QMimeData.
    std::unique_ptr<PhotoRackManager> makeRealRack() { return makeRack(Pasteboard::general()); }
};

TEST_F(RackClipboardTest, AnImageCopiedByAnotherOwnerHangsOnce) {
    auto rack = makeRealRack();
    // The clipboard takes ownership in setMimeData, so the test must not delete this object.
    auto* data = new QMimeData;
    data->setImageData(solidImage(12, 9, Qt::green));
    QGuiApplication::clipboard()->setMimeData(data);
    rack->checkClipboardForScreenshot();
    // The second check sees an unchanged clipboard and must not hang the same picture again.
    rack->checkClipboardForScreenshot();
    settle();
    ASSERT_EQ(names(*rack), QStringList{"Clipboard screenshot"});
    EXPECT_EQ(rack->items()[0].image.size(), QSize(12, 9));
}

TEST_F(RackClipboardTest, ACopiedFileFormatIsDecodedAwayFromTheMainThread) {
    auto rack = makeRealRack();
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    solidImage(640, 360, Qt::blue).save(&buffer, "PNG");
    auto* data = new QMimeData;
    // An HTML fragment is offered next to the picture; the encoded PNG must still be found and
    // handed over byte for byte.
    data->setData(QStringLiteral("text/html"), "<img>");
    data->setData(QStringLiteral("image/png"), png);
    QGuiApplication::clipboard()->setMimeData(data);
    EXPECT_EQ(Pasteboard::general().imageBytes(), png);
    rack->checkClipboardForScreenshot();
    settle();
    ASSERT_EQ(names(*rack), QStringList{"Clipboard screenshot"});
    const RackPhotoItem item = rack->items()[0];
    EXPECT_EQ(item.pixelSize, QSize(640, 360));
    // The hung copy is reduced to the display side, while fullPicture still yields all 640 × 360
    // pixels.
    EXPECT_EQ(item.image.width(), rack->displaySide());
    EXPECT_EQ(item.fullPicture(0).image.size(), QSize(640, 360));
}

TEST_F(RackClipboardTest, OwnWritesRaiseTheCountOnceAndCarryFilesForFileManagers) {
    Pasteboard& pasteboard = Pasteboard::general();
    const QString file = writePng(folders.documents() + QStringLiteral("/a b.png"));
    const qint64 before = pasteboard.changeCount();
    // Picture and file list go out in one write, so the count rises by one and not once per
    // format. The returned value is the count after the write.
    const qint64 produced = pasteboard.write({solidImage(3, 3), {QUrl::fromLocalFile(file)}, {}});
    EXPECT_EQ(produced, before + 1);
    EXPECT_EQ(pasteboard.changeCount(), before + 1);
    EXPECT_EQ(pasteboard.fileUrls(), QList<QUrl>{QUrl::fromLocalFile(file)});
    EXPECT_FALSE(pasteboard.image().isNull());
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    // The space in "a b.png" makes the encoding visible: the URL has to appear percent-encoded
    // after the "copy" line.
    EXPECT_EQ(data->data(QStringLiteral("x-special/gnome-copied-files")),
              "copy\n" + QUrl::fromLocalFile(file).toEncoded());
    EXPECT_FALSE(pasteboard.text().has_value());

    // A file list that only a file manager's own format carries is read as well.
    auto* gnome = new QMimeData;
    gnome->setData(QStringLiteral("x-special/gnome-copied-files"),
                   "cut\n" + QUrl::fromLocalFile(file).toEncoded());
    QGuiApplication::clipboard()->setMimeData(gnome);
    // A change made directly on QClipboard, past the Pasteboard, raises the count too.
    EXPECT_EQ(pasteboard.changeCount(), before + 2);
    EXPECT_EQ(pasteboard.fileUrls(), QList<QUrl>{QUrl::fromLocalFile(file)});

    pasteboard.write({{}, {}, QStringLiteral("words")});
    EXPECT_EQ(pasteboard.text(), QStringLiteral("words"));
    // Each write replaces the whole content, so the earlier file list must be gone.
    EXPECT_TRUE(pasteboard.fileUrls().isEmpty());

    // A picture encoded beforehand is served as it is, not encoded again for each paste.
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    solidImage(5, 4, Qt::green).save(&buffer, "PNG");
    pasteboard.write({{}, {}, std::nullopt, png});
    const QMimeData* served = QGuiApplication::clipboard()->mimeData();
    // Comparing bytes rather than pixels is what shows that the picture was not encoded a second
    // time.
    EXPECT_EQ(served->data(QStringLiteral("image/png")), png);
    EXPECT_EQ(pasteboard.image().pixel(0, 0), QColor(Qt::green).rgb());
}

} // namespace
