/*
 * Pins the generator's arithmetic. From the states the test expects, each draw first sets the
 * state to the state times 134775813 plus 1, modulo 2^32, and then scales it below the limit.
 */
#include <gtest/gtest.h>

#include <cstdint>

#include "core/RandomGenerator.h"

using velorith::RandomGenerator;

namespace {

TEST(RandomGeneratorTest, StatesFollowTheCongruenceFromAKnownSeed) {
    RandomGenerator random(0);
    random.Draw(1);
    EXPECT_EQ(random.State(), 1u);
    random.Draw(1);
    EXPECT_EQ(random.State(), 134775814u);
    random.Draw(1);
    EXPECT_EQ(random.State(), 3698175007u);

    // From 0xFFFFFFFF the new state is 4160191484. A draw of 100 is 4160191484 times 100 shifted
    // right 32 bits, which is 96.
    random.SetState(0xFFFFFFFFu);  // the product wraps modulo 2^32
    EXPECT_EQ(random.Draw(100), 96u);
    EXPECT_EQ(random.State(), 4160191484u);
}

TEST(RandomGeneratorTest, DrawScalesTheAdvancedState) {
    // Seed 12345 advances to 1655067934, 1242767767, 342459380, 2377737157; each draw is the
    // upper half of the new state times n.
    RandomGenerator random(12345);
    EXPECT_EQ(random.Draw(12), 4u);
    EXPECT_EQ(random.Draw(16), 4u);
    EXPECT_EQ(random.Draw(22), 1u);
    EXPECT_EQ(random.Draw(20), 11u);
    EXPECT_EQ(random.State(), 2377737157u);
}

TEST(RandomGeneratorTest, DrawsStayBelowTheLimit) {
    RandomGenerator random(7);
    int seen[22] = {};
    for (int i = 0; i < 22000; ++i) {
        const std::uint32_t value = random.Draw(22);
        ASSERT_LT(value, 22u);
        ++seen[value];
    }
    for (int value = 0; value < 22; ++value)
        EXPECT_GT(seen[value], 700) << value;  // about 1000 each
    // A limit of 1 scales any state to 0, and a limit of 0 gives 0 as well.
    EXPECT_EQ(random.Draw(1), 0u);
    EXPECT_EQ(random.Draw(0), 0u);
}

TEST(RandomGeneratorTest, ClockSeedIsATimeOfDay) {
    EXPECT_LT(RandomGenerator::ClockSeed(), 24u * 60 * 60 * 1000);
}

}  // namespace
