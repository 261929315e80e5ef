#include "platform/DecodeBudget.h"

#include <gtest/gtest.h>

#include <chrono>
#include <future>

using namespace kelvane;
using namespace std::chrono_literals;

namespace {

// A request made on a thread of its own; done() tells whether it was let in by now.
struct Request {
    std::future<DecodeBudget::Grant> grant;
    Request(DecodeBudget& budget, int64_t bytes)
        : grant(std::async(std::launch::async, [&budget, bytes] { return budget.admit(bytes); })) {}
    bool done(std::chrono::milliseconds within = 150ms) const {
        return grant.wait_for(within) == std::future_status::ready;
    }
};

TEST(DecodeBudget, BigDecodesTakeTurnsWhileSmallOnesGoOnAndOneBeyondRunsAlone) {
    DecodeBudget budget(160);
    DecodeBudget::Grant first = budget.admit(100);
    ASSERT_TRUE(first);

    Request second(budget, 100);
    EXPECT_FALSE(second.done());
    // Small decodes pass the waiting big one while they leave it its room.
    DecodeBudget::Grant small = budget.admit(10);
    EXPECT_TRUE(small);
    Request third(budget, 60);
    EXPECT_FALSE(third.done());

    first = {};
    ASSERT_TRUE(second.done(5000ms));
    DecodeBudget::Grant secondGrant = second.grant.get();
    EXPECT_TRUE(secondGrant);
    EXPECT_FALSE(third.done()); // 110 held, 60 more would pass 160
    secondGrant = {};
    ASSERT_TRUE(third.done(5000ms));
    DecodeBudget::Grant thirdGrant = third.grant.get();
    EXPECT_EQ(budget.held(), 70);

    // Beyond the whole budget: it waits until nothing is held, and nothing, however small, goes
    // beside it.
    Request huge(budget, 1000);
    EXPECT_FALSE(huge.done());
    Request tiny(budget, 5);
    EXPECT_FALSE(tiny.done());
    thirdGrant = {};
    small = {};
    ASSERT_TRUE(huge.done(5000ms));
    DecodeBudget::Grant hugeGrant = huge.grant.get();
    EXPECT_EQ(budget.held(), 160);
    EXPECT_FALSE(tiny.done());
    hugeGrant = {};
    ASSERT_TRUE(tiny.done(5000ms));
    EXPECT_TRUE(tiny.grant.get());
    EXPECT_EQ(budget.held(), 0);
}

TEST(DecodeBudget, ClosingRefusesWhoeverWaitsAndWhoeverComes) {
    DecodeBudget budget(100);
    DecodeBudget::Grant held = budget.admit(100);
    Request waiting(budget, 50);
    EXPECT_FALSE(waiting.done());
    budget.close();
    ASSERT_TRUE(waiting.done(5000ms));
    EXPECT_FALSE(waiting.grant.get());
    EXPECT_FALSE(budget.admit(1));
    held = {};
    EXPECT_EQ(budget.held(), 0);
}

} // namespace
