#include "core/rack/cloth/ClothSimulation.h"
#include "core/rack/cloth/HangingCloth.h"
#include "support/FakeClock.h"
#include "support/FakeFrameTicker.h"

#include <gtest/gtest.h>

#include <cmath>

namespace kelvane::test {

namespace {

ClothSimulation hangingMesh(double w = 60, double h = 100) {
    ClothSimulation sim;
    sim.buildMesh({14, 0}, w, h);
    return sim;
}

ClothSimulation::Pin pinsAt(const ClothSimulation& sim) {
    const QList<ClothVec> pins = sim.pos.mid(0, 7);
    return [pins](int i) { return pins[i]; };
}

double length(ClothVec v) {
    return std::hypot(v.x, v.y);
}

} // namespace

TEST(ClothSimulationTest, MeshHasItsLinksRowByRowInOrder) {
    const ClothSimulation sim = hangingMesh();
    ASSERT_EQ(sim.pos.size(), 77);
    ASSERT_EQ(sim.links.size(), 256);
    int horizontal = 0, vertical = 0, diagonal = 0;
    for (const auto& link : sim.links) {
        if (link.shear)
            ++diagonal;
        else if (link.b == link.a + 1)
            ++horizontal;
        else if (link.b == link.a + 7)
            ++vertical;
    }
    EXPECT_EQ(horizontal, 66);
    EXPECT_EQ(vertical, 70);
    EXPECT_EQ(diagonal, 120);

    // Particle 0 gives right, down, both diagonals; the end of row 0 only its vertical.
    const double diag = std::hypot(10.0, 10.0);
    struct Expected {
        int a, b;
        double rest;
        bool shear;
    };
    const Expected first[] = {{0, 1, 10, false}, {0, 7, 10, false}, {0, 8, diag, true}, {1, 7, diag, true},
                              {1, 2, 10, false}};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(sim.links[i].a, first[i].a) << i;
        EXPECT_EQ(sim.links[i].b, first[i].b) << i;
        EXPECT_DOUBLE_EQ(sim.links[i].rest, first[i].rest) << i;
        EXPECT_EQ(sim.links[i].shear, first[i].shear) << i;
    }
    // Row 0 ends with particle 6's vertical, then row 1 starts with 7 -> 8.
    EXPECT_EQ(sim.links[24].a, 6);
    EXPECT_EQ(sim.links[24].b, 13);
    EXPECT_EQ(sim.links[25].a, 7);
    EXPECT_EQ(sim.links[25].b, 8);
    // The last row has only horizontal links.
    EXPECT_EQ(sim.links.last().a, 75);
    EXPECT_EQ(sim.links.last().b, 76);
    EXPECT_EQ(sim.pos[76], (ClothVec{74, 100}));
}

TEST(ClothSimulationTest, RestingClothWithoutGravityStaysStill) {
    ClothSimulation sim = hangingMesh();
    sim.gravity = {0, 0};
    const QList<ClothVec> before = sim.pos;
    sim.step(1.0 / 60, pinsAt(sim));
    EXPECT_EQ(sim.pos, before);
    EXPECT_EQ(sim.kinetic(), 0);
}

TEST(ClothSimulationTest, PinnedRowSitsExactlyAtItsPins) {
    ClothSimulation sim = hangingMesh();
    auto pin = [](int i) { return ClothVec{100.0 + i * 3.5, -7.25}; };
    for (int n = 0; n < 5; ++n) {
        sim.step(1.0 / 60, pin);
        for (int i = 0; i < 7; ++i) {
            EXPECT_EQ(sim.pos[i], pin(i));
            EXPECT_EQ(sim.old[i], sim.pos[i]);
        }
    }
}

TEST(ClothSimulationTest, StretchedStructuralLinkReturnsToRestLengthInOneCorrection) {
    // A hand-built cloth with a single link: the relaxation's first correction is checked by
    // running one pass's worth of work (the remaining passes keep it at rest: k = 0.15 * 0 = 0).
    struct Case {
        const char* name;
        int a, b;
    };
    for (const Case& c : {Case{"two free ends", 7, 8}, Case{"pinned end", 0, 7}}) {
        ClothSimulation sim;
        sim.gravity = {0, 0};
        sim.damping = 0;
        sim.pos = QList<ClothVec>(9, ClothVec{});
        for (int i = 0; i < 7; ++i)
            sim.pos[i] = {i * 100.0, 0};
        sim.pos[7] = {0, 30}; // 30 from particle 0 and from particle 8: both links stretched
        sim.pos[8] = {30, 30};
        sim.old = sim.pos;
        sim.links = {{c.a, c.b, 10, false}};
        const QList<ClothVec> pins = sim.pos.mid(0, 7);
        sim.step(1.0 / 60, [&pins](int i) { return pins[i]; });
        EXPECT_NEAR(length(sim.pos[c.b] - sim.pos[c.a]), 10, 1e-9) << c.name;
        if (c.a == 0) {
            EXPECT_EQ(sim.pos[0], (ClothVec{0, 0})) << c.name;
        }
    }
}

TEST(ClothSimulationTest, CoincidentParticlesStayFinite) {
    ClothSimulation sim = hangingMesh();
    for (int i = 7; i < sim.pos.size(); ++i)
        sim.pos[i] = sim.old[i] = {40, 40};
    for (int n = 0; n < 10; ++n)
        sim.step(1.0 / 60, pinsAt(hangingMesh()));
    for (const ClothVec& p : sim.pos)
        ASSERT_TRUE(std::isfinite(p.x) && std::isfinite(p.y));
}

TEST(ClothSimulationTest, HangingClothSettlesUnderGravity) {
    ClothSimulation sim = hangingMesh();
    sim.damping = 0.9;
    const auto pin = pinsAt(sim);
    double kinetic = 1e9;
    for (int n = 0; n < 240 && kinetic >= 0.5; ++n) {
        sim.step(1.0 / 60, pin);
        kinetic = sim.kinetic();
    }
    EXPECT_LT(kinetic, 0.5);
    EXPECT_GT(sim.pos[76].y, 100); // it sagged under its weight
}

TEST(ClothSimulationTest, KineticOfEmptyOrShortHistory) {
    ClothSimulation sim;
    EXPECT_EQ(sim.kinetic(), 0);
    sim.step(1.0 / 60, [](int) { return ClothVec{}; }); // an empty cloth may be ticked
    sim.pos = {{1, 1}, {5, 5}};
    sim.old = {{0, 0}};
    EXPECT_EQ(sim.kinetic(), 2);
}

class HangingClothTest : public ::testing::Test {
protected:
    HangingClothTest() {
        auto owned = std::make_unique<FakeFrameTicker>();
        ticker = owned.get();
        cloth = std::make_unique<HangingCloth>(clock, std::move(owned));
    }

    // Fires frames 1/60 s apart until the cloth sleeps; the number of ticks it ran.
    int runUntilAsleep(int limit = 1000) {
        int ticks = 0;
        while (ticks < limit && ticker->isRunning()) {
            clock.advance(1.0 / 60);
            ticker->fire();
            ++ticks;
        }
        return ticks;
    }

    FakeClock clock;
    FakeFrameTicker* ticker = nullptr;
    std::unique_ptr<HangingCloth> cloth;
};

TEST_F(HangingClothTest, ConfigurePlacesPinsAndKeepsPositionsForTheSameSize) {
    cloth->configure(60, 100);
    ASSERT_EQ(cloth->points().size(), 77);
    EXPECT_EQ(cloth->points()[0], QPointF(14, 0));
    EXPECT_EQ(cloth->points()[6], QPointF(74, 0));
    EXPECT_EQ(cloth->points()[76], QPointF(74, 100));
    EXPECT_FALSE(ticker->isRunning()); // a new size does not wake it

    cloth->setActive(false);
    for (int i = 0; i < 5; ++i)
        ticker->fire();
    const QList<QPointF> moved = cloth->points();
    ASSERT_NE(moved[76], QPointF(74, 100));
    cloth->configure(60, 100);
    EXPECT_EQ(cloth->points(), moved);

    cloth->configure(0, 100); // not a size: the mesh stays
    cloth->configure(60, -1);
    EXPECT_EQ(cloth->size(), QSizeF(60, 100));
}

TEST_F(HangingClothTest, InactiveClothSleepsWithin122Ticks) {
    cloth->configure(98, 119);
    cloth->setActive(false);
    const int ticks = runUntilAsleep();
    EXPECT_LE(ticks, 122);
    EXPECT_FALSE(cloth->isRunning());
}

TEST_F(HangingClothTest, ActiveClothSleepsWithinThreeSeconds) {
    cloth->configure(192, 245);
    cloth->setActive(true);
    const int ticks = runUntilAsleep();
    EXPECT_LE(ticks, 3 * 60 + 1);
    EXPECT_FALSE(cloth->isRunning());
}

TEST_F(HangingClothTest, ReactivationKeepsTheGustButWakesTheCloth) {
    cloth->configure(98, 119);
    cloth->setActive(true);
    runUntilAsleep();
    ASSERT_FALSE(cloth->isRunning());
    clock.advance(10);
    // Already active: no new gust, so the cloth finds itself past its three seconds at once.
    cloth->setActive(true);
    EXPECT_TRUE(cloth->isRunning());
    clock.advance(1.0 / 60);
    ticker->fire();
    EXPECT_FALSE(cloth->isRunning());
}

// The wall clock set back an hour while an item is hovered: the gust stays within its strength
// and the cloth still sleeps within its three seconds.
TEST_F(HangingClothTest, AWallClockSetBackChangesNeitherTheGustNorTheSleep) {
    cloth->configure(98, 119);
    cloth->setActive(true);
    clock.advance(1.0 / 60);
    ticker->fire();
    clock.set(clock.now().addSecs(-3600));
    int ticks = 0;
    double strongest = 0;
    while (ticks < 1000 && ticker->isRunning()) {
        clock.advance(1.0 / 60);
        ticker->fire();
        strongest = std::max(strongest, std::abs(cloth->simulation().gravity.x));
        ++ticks;
    }
    EXPECT_LE(strongest, 1200);
    EXPECT_LE(ticks, 3 * 60);
}

TEST_F(HangingClothTest, UnconfiguredClothDrawsNothingAndSleeps) {
    cloth->setActive(true);
    const int ticks = runUntilAsleep();
    EXPECT_EQ(ticks, 21);
    EXPECT_TRUE(cloth->points().isEmpty());
}

} // namespace kelvane::test
