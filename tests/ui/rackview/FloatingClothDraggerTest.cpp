#include "../../core/rack/RackFixture.h"
#include "support/FakeHaptics.h"
#include "support/FakePointerState.h"
#include "ui/rackview/FloatingClothDragger.h"
#include "ui/rackview/FloatingClothView.h"
#include "ui/rackview/FormatWheelController.h"

#include <QDrag>
#include <QDragEnterEvent>
#include <QMimeData>
#include <QWidget>

#include <cmath>

namespace kelvane::test {

namespace {

// A widget of this program that would take any drop.
class EagerDropTarget : public QWidget {
public:
    EagerDropTarget() { setAcceptDrops(true); }
    int entered = 0;

protected:
    void dragEnterEvent(QDragEnterEvent* event) override {
        ++entered;
        event->acceptProposedAction();
    }
};

class FloatingClothDraggerTest : public RackFixture {
protected:
    void SetUp() override {
        RackFixture::SetUp();
        rack = makeRack();
        panel.setGeometry(100, 30, 552, 520);
        panel.show();
        pointer.at = QPoint(300, 200);
        pointer.leftDown = true;
        RackDragOut::basketFrame = QRectF(400, 400, 40, 40);
        dragger = std::make_unique<FloatingClothDragger>(FloatingClothDragger::Services{
            pointer, *rack, wheel, [this] { return panelExists ? &panel : nullptr; }, [] { return false; },
            [this] {
                ++closes;
                panel.hide();
            },
            [this](QDrag& drag) {
                duringDrag(drag);
                pointer.leftDown = false; // the drop
                drag.deleteLater();
                return action;
            },
            [this] { return modifiers; }});
    }
    void TearDown() override { RackDragOut::basketFrame = QRectF(); }

    // Lets the 60 Hz tick run at least twice with the pointer and keys as they are now.
    void ticks() {
        const int before = pointer.keyReads;
        EXPECT_TRUE(QTest::qWaitFor([&] { return pointer.keyReads >= before + 2 || !dragger->isDragging(); }, 3000));
    }

    // Starts a drag of `items` and records each completion.
    void drag(const QList<RackPhotoItem>& items) {
        dragger->beginSystemDrag(items, std::nullopt, [this](bool basket, double offset) {
            finishes.append({basket, offset});
        });
    }

    FakePointerState pointer;
    FakeHaptics haptics;
    FormatWheelController wheel{{pointer, haptics, {}, {}}};
    std::unique_ptr<PhotoRackManager> rack;
    QWidget panel;
    bool panelExists = true;
    int closes = 0;
    Qt::DropAction action = Qt::IgnoreAction;
    Qt::KeyboardModifiers modifiers;
    std::function<void(QDrag&)> duringDrag = [](QDrag&) {};
    std::unique_ptr<FloatingClothDragger> dragger;
    QList<std::pair<bool, double>> finishes;
};

} // namespace

TEST_F(FloatingClothDraggerTest, ADragThatCannotStartReportsAtOnceAndShowsNothing) {
    hangNamed(*rack, "A");
    drag({});
    panelExists = false;
    drag(rack->items());
    EXPECT_EQ(finishes, (QList<std::pair<bool, double>>{{false, 0}, {false, 0}}));
    EXPECT_FALSE(dragger->view());
    EXPECT_FALSE(dragger->isDragging());
}

TEST_F(FloatingClothDraggerTest, TheClothHangsUnderThePointerAndTheDropReportsBasketAndOffset) {
    hangNamed(*rack, "AB");
    bool sawCloth = false;
    duringDrag = [&](QDrag& drag) {
        EXPECT_TRUE(dragger->isDragging());
        ASSERT_TRUE(dragger->view());
        EXPECT_TRUE(dragger->view()->isVisible());
        EXPECT_TRUE(dragger->view()->windowFlags().testFlag(Qt::WindowTransparentForInput));
        EXPECT_EQ(dragger->view()->geometry(), QRect(0, -100, 600, 600));
        // At the start the hanger bar lies 22 points under the pointer, at the view's centre.
        const QList<QPointF> mesh = dragger->meshPoints();
        ASSERT_EQ(mesh.size(), 77);
        EXPECT_NEAR(mesh[0].y(), 322, 1e-9);
        EXPECT_NEAR(mesh[6].y(), 322, 1e-9);
        EXPECT_NEAR((mesh[0].x() + mesh[6].x()) / 2, 300, 1e-9);
        EXPECT_GT(mesh[76].y(), mesh[0].y()); // the cloth hangs downward on screen
        EXPECT_EQ(dragger->bundleCount(), 2);
        sawCloth = true;

        // The program's own windows refuse the drag.
        EagerDropTarget target;
        QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, drag.mimeData(), Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(&target, &enter);
        EXPECT_FALSE(enter.isAccepted());
        EXPECT_EQ(target.entered, 0);

        // Over the basket (grown by 14 points): hovered.
        pointer.at = panel.mapToGlobal(QPoint(390, 390));
        ticks();
        EXPECT_TRUE(rack->isBasketHovered());
        EXPECT_EQ(dragger->view()->geometry().topLeft(), pointer.at - QPoint(300, 300));
    };
    drag(rack->items());
    EXPECT_TRUE(sawCloth);
    EXPECT_FALSE(dragger->isDragging());
    EXPECT_FALSE(dragger->view()->isVisible());
    ASSERT_EQ(finishes.size(), 1);
    EXPECT_TRUE(finishes[0].first);
    EXPECT_DOUBLE_EQ(finishes[0].second, panel.mapToGlobal(QPoint(390, 390)).x() - 300);

    // Taken by another program: not the basket, no offset.
    action = Qt::CopyAction;
    duringDrag = [](QDrag&) {};
    pointer.leftDown = true;
    drag(rack->items());
    ASSERT_EQ(finishes.size(), 2);
    EXPECT_EQ(finishes[1], std::make_pair(false, 0.0));
}

TEST_F(FloatingClothDraggerTest, TheSwingFollowsThePointerInScreenCoordinates) {
    hangNamed(*rack, "A");
    duringDrag = [&](QDrag&) {
        // The pointer speeds up to the right: the cloth lags behind, its bottom to the left of the
        // pointer; on screen it still hangs below the hanger.
        for (int i = 1; i <= 8; ++i) {
            pointer.at += QPoint(6 * i, 0);
            ticks();
        }
        const QList<QPointF> mesh = dragger->meshPoints();
        EXPECT_LT(mesh[73].x(), 300);
        EXPECT_GT(mesh[73].y(), 300);
    };
    drag(rack->items());
}

TEST_F(FloatingClothDraggerTest, EscapeCancelsOnceAndThePressStartsNoNewDrag) {
    hangNamed(*rack, "AB");
    rack->setActiveDraggedID(rack->items().first().id);
    rack->setHoveredItemID(rack->items().first().id);
    duringDrag = [&](QDrag&) {
        pointer.keysDown = {PointerState::Key::X};
        ticks();
        EXPECT_TRUE(wheel.isShown());
        pointer.keysDown = {PointerState::Key::Escape};
        ticks();
        EXPECT_FALSE(dragger->isDragging());
        EXPECT_EQ(finishes, (QList<std::pair<bool, double>>{{false, 0}}));
        EXPECT_FALSE(wheel.isShown());
        EXPECT_FALSE(dragger->view()->isVisible());
        pointer.keysDown.clear();
    };
    drag(rack->items());
    EXPECT_EQ(finishes.size(), 1); // the drag's end reports nothing more
    EXPECT_TRUE(rack->activeDraggedID().isNull());
    EXPECT_TRUE(rack->hoveredItemID().isNull());
    EXPECT_LT(dragger->secondsSinceCancel(), 5);

    // Still the same press: no new drag; once it is let go, a new press drags again.
    duringDrag = [](QDrag&) {};
    pointer.leftDown = true;
    drag(rack->items());
    EXPECT_EQ(finishes.size(), 2);
    EXPECT_FALSE(dragger->view()->isVisible());
    pointer.leftDown = false;
    QTest::qWait(150);
    pointer.leftDown = true;
    bool started = false;
    duringDrag = [&](QDrag&) { started = dragger->isDragging(); };
    drag(rack->items());
    EXPECT_TRUE(started);
}

TEST_F(FloatingClothDraggerTest, XShowsTheWheelForPicturesAndItsSliceApplies) {
    hangNamed(*rack, "A");
    rack->addCopiedText(QStringLiteral("some words"));
    settle();
    const RackPhotoItem picture = itemNamed(*rack, "A");
    RackPhotoItem text;
    for (const RackPhotoItem& item : rack->items())
        if (item.copiedText)
            text = item;

    // Text alone: no wheel.
    duringDrag = [&](QDrag&) {
        pointer.keysDown = {PointerState::Key::X};
        ticks();
        EXPECT_FALSE(wheel.isShown());
        pointer.keysDown.clear();
    };
    drag({text});

    // A picture: X over the clipboard slice and let go copies it while the drag goes on.
    pointer.leftDown = true;
    const qint64 before = pasteboard.changeCount();
    duringDrag = [&](QDrag&) {
        pointer.keysDown = {PointerState::Key::X};
        ticks();
        ASSERT_TRUE(wheel.isShown());
        const WheelSlices slices = FormatWheelState::optionsForRackItems({picture});
        const qsizetype copy = slices.indexOf(WheelSlice{QStringLiteral("copy"), QStringLiteral("Clipboard"),
                                                         QStringLiteral("doc.on.clipboard")});
        ASSERT_GE(copy, 0);
        const double angle = (copy * 360.0 / slices.size() - 90) * M_PI / 180;
        pointer.at = wheel.centre() + QPoint(int(80 * std::cos(angle)), int(80 * std::sin(angle)));
        ticks();
        EXPECT_EQ(wheel.selectedFormat(), QStringLiteral("copy"));
        pointer.keysDown.clear();
        ticks();
        EXPECT_FALSE(wheel.isShown());
        settle();
        EXPECT_GT(pasteboard.changeCount(), before);
        EXPECT_TRUE(dragger->isDragging());
    };
    drag({picture});
    EXPECT_EQ(finishes.size(), 2);
}

TEST_F(FloatingClothDraggerTest, LeavingThePopoversZoneClosesIt) {
    hangNamed(*rack, "A");
    duringDrag = [&](QDrag&) {
        pointer.at = QPoint(150, 480); // in the zone: the card (196, 30, 360, 400) grown by 55
        ticks();
        EXPECT_EQ(closes, 0);
        pointer.at = QPoint(150, 490);
        ticks();
        EXPECT_EQ(closes, 1);
        EXPECT_FALSE(rack->isBasketHovered());
    };
    drag(rack->items());
}

TEST_F(FloatingClothDraggerTest, ThePasteboardCarriesTextOrFilesMadeWhenAsked) {
    hangNamed(*rack, "A");
    rack->addCopiedText(QStringLiteral("some words"));
    settle();
    RackPhotoItem text;
    for (const RackPhotoItem& item : rack->items())
        if (item.copiedText)
            text = item;
    const std::unique_ptr<QMimeData> words(dragger->mimeDataFor({text}, true, true));
    EXPECT_EQ(words->text(), QStringLiteral("some words"));
    EXPECT_FALSE(words->hasUrls());

    // A picture without a file goes out as a fresh export, as JPEG when asked.
    const std::unique_ptr<QMimeData> jpeg(dragger->mimeDataFor({itemNamed(*rack, "A")}, true, false));
    ASSERT_EQ(jpeg->urls().size(), 1);
    EXPECT_TRUE(QFileInfo::exists(jpeg->urls()[0].toLocalFile()));
    EXPECT_TRUE(jpeg->urls()[0].toLocalFile().endsWith(QStringLiteral(".jpg")));

    // Files are offered before they are made. One whose picture cannot be read is left out, and
    // the user told once, however often the receiver asks.
    const QString path = writePng(folders.pictures() + QStringLiteral("/gone.png"));
    rack->addDroppedItem(QUrl::fromLocalFile(path));
    settle();
    QFile::remove(path);
    notifier.posted.clear();
    const std::unique_ptr<QMimeData> mixed(dragger->mimeDataFor(rack->items(), false, true));
    EXPECT_TRUE(mixed->hasUrls());
    EXPECT_EQ(mixed->text(), QStringLiteral("some words"));
    EXPECT_EQ(mixed->urls().size(), 1);
    EXPECT_EQ(mixed->urls().size(), 1);
    EXPECT_EQ(posted(1), (QList<QPair<QString, QString>>{{"Export Failed", "gone.png is no longer on disk."}}));
}

} // namespace kelvane::test
