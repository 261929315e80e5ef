#pragma once

#include "core/common/AppEvents.h"
#include "core/rack/PhotoRackManager.h"
#include "core/settings/AppSettings.h"
#include "core/settings/NotificationHelper.h"
#include "platform/HeifCodec.h"
#include "support/FakeClock.h"
#include "support/FakeDragOffers.h"
#include "support/FakeFrontmostApplication.h"
#include "support/FakeNotifier.h"
#include "support/FakePasteboard.h"
#include "support/FakeScreenshotLocations.h"
#include "support/FakeStandardFolders.h"
#include "support/FakeTextRecognizer.h"
#include "support/FakeUserDefaults.h"
#include "support/TempHome.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

namespace kelvane::test {

// A rack over fakes, in a home of its own per test.
class RackFixture : public ::testing::Test {
protected:
    // Signals queued by an earlier test in this process must not reach this one's spies.
    void SetUp() override { settle(); }

    std::unique_ptr<PhotoRackManager> makeRack() { return makeRack(pasteboard); }
    std::unique_ptr<PhotoRackManager> makeRack(Pasteboard& board) {
        auto rack = std::make_unique<PhotoRackManager>(RackEnvironment{*settings, board, frontmost, clock, folders,
                                                                       screenshots, notifications, recognizer,
                                                                       AppEvents::shared(), 1, &dragOffers});
        m_racks.append(rack.get());
        return rack;
    }

    // Waits for what the racks read off the main thread, then runs what was queued on the main
    // thread (hangs, deferred limits, notifications).
    void settle() {
        auto busy = [this] {
            return std::any_of(m_racks.cbegin(), m_racks.cend(),
                               [](const QPointer<PhotoRackManager>& rack) { return rack && rack->hasPendingWork(); });
        };
        (void)QTest::qWaitFor([&] { return !busy(); }, 30000);
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents();
    }

    // Every display image of the rack is there.
    static bool picturesShown(const PhotoRackManager& rack) {
        const QList<RackPhotoItem> items = rack.items();
        return std::all_of(items.cbegin(), items.cend(), [](const RackPhotoItem& item) { return !item.image.isNull(); });
    }

    QString rackFolder() const { return folders.programData() + QStringLiteral("/Rack"); }
    QString storePath() const { return rackFolder() + QStringLiteral("/rack_items.json"); }

    // Waits for the debounced save to write something that satisfies `ready`.
    bool waitForStore(const std::function<bool(const QByteArray&)>& ready) const {
        return QTest::qWaitFor([&] { return ready(readFile(storePath())); }, 3000);
    }

    static QImage solidImage(int w, int h, QColor color = Qt::red) {
        QImage image(w, h, QImage::Format_ARGB32);
        image.fill(color);
        return image;
    }

    // A window capture: a blue 45 x 20 window at (5, 10) in a transparent 60 x 40 shadow.
    static QImage windowCapture() {
        QImage image(60, 40, QImage::Format_ARGB32);
        image.fill(QColor(0, 0, 0, 8)); // as faint as a shadow's edge
        for (int y = 10; y < 30; ++y)
            for (int x = 5; x < 50; ++x)
                image.setPixel(x, y, qRgb(0, 0, 255));
        return image;
    }

    // Red on the left, blue on the right: pixels no icon or stand-in has.
    static QImage halves(int w = 64, int h = 48) {
        QImage image(w, h, QImage::Format_RGB32);
        image.fill(Qt::red);
        for (int y = 0; y < h; ++y)
            for (int x = w / 2; x < w; ++x)
                image.setPixel(x, y, qRgb(0, 0, 255));
        return image;
    }
    static void expectHalves(const QImage& image, QSize size = QSize(64, 48)) {
        ASSERT_EQ(image.size(), size);
        const QColor left = image.pixelColor(size.width() / 8, size.height() / 2);
        const QColor right = image.pixelColor(size.width() * 7 / 8, size.height() / 2);
        EXPECT_TRUE(left.red() > 200 && left.blue() < 60) << left.name().toStdString();
        EXPECT_TRUE(right.blue() > 200 && right.red() < 60) << right.name().toStdString();
    }

    // A real HEIC picture, encoded by the program's HEIF module.
    static QByteArray heicBytes(const QImage& image) {
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        EXPECT_EQ(HeifCodec::system().encode(image, 90, buffer), QString());
        return bytes;
    }

    // A white photo of `size` pixels written as a JPEG into the pictures folder; its path.
    QString whitePhoto(QSize size, int quality = 85) const {
        QImage photo(size, QImage::Format_RGB32);
        photo.fill(Qt::white);
        const QString path = folders.pictures() + QStringLiteral("/photo.jpg");
        QDir().mkpath(folders.pictures());
        EXPECT_TRUE(photo.save(path, "JPEG", quality));
        return path;
    }

    QString writePng(const QString& path, const QImage& image = solidImage(8, 6)) const {
        QDir().mkpath(QFileInfo(path).absolutePath());
        image.save(path, "PNG");
        return QFileInfo(path).absoluteFilePath();
    }

    QStringList names(const PhotoRackManager& rack) const {
        QStringList out;
        for (const RackPhotoItem& item : rack.items())
            out << item.name;
        return out;
    }

    // Notifications reach the notifier a moment after they are sent: waits for `expected` of
    // them, then a little longer so that extra ones would show.
    QList<QPair<QString, QString>> posted(qsizetype expected) {
        (void)QTest::qWaitFor([&] { return notifier.posted.size() >= expected; }, 3000);
        QTest::qWait(200);
        return notifier.posted;
    }

    // Items hung as dropped images named by the letters of `names`, first letter at the front.
    void hangNamed(PhotoRackManager& rack, const QString& names) {
        for (qsizetype i = names.size() - 1; i >= 0; --i)
            rack.addDroppedImage(solidImage(2, 2), names.mid(i, 1));
        settle();
    }

    QString joined(const PhotoRackManager& rack) const { return names(rack).join(QString()); }

    RackPhotoItem itemNamed(const PhotoRackManager& rack, const QString& name) const {
        for (const RackPhotoItem& item : rack.items()) {
            if (item.name == name)
                return item;
        }
        return {};
    }

    FakeUserDefaults defaults;
    FakeStandardFolders folders{makeTempFolder(QStringLiteral("rack"))};
    FakeScreenshotLocations screenshots;
    std::unique_ptr<AppSettings> settings = std::make_unique<AppSettings>(defaults, folders, screenshots);
    FakeNotifier notifier;
    NotificationHelper notifications{*settings, notifier};
    FakePasteboard pasteboard;
    FakeFrontmostApplication frontmost;
    FakeClock clock;
    FakeTextRecognizer recognizer;
    FakeDragOffers dragOffers;

private:
    QList<QPointer<PhotoRackManager>> m_racks;
};

} // namespace kelvane::test
