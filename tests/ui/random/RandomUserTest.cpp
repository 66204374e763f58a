// The random user's runs: the one of the environment's seed (a fixed one by default) for as many
// actions and seconds as the environment allows, and a short one played twice to show that a
// seed replays exactly.
#include <gtest/gtest.h>

#include "RandomUser.h"

namespace lf::test {
namespace {

TEST(RandomUser, PlaysTheWholeProgramAndEveryCheckHolds) {
    const RandomUserSettings settings = RandomUserSettingsFromEnvironment(
        {.seed = 20261211, .actions = 500, .seconds = 240, .hangSeconds = 10});
    const RandomUserOutcome outcome = PlayRandomUser(settings);
    EXPECT_TRUE(outcome.failure.empty()) << outcome.failure;
}

// Every action, and every box, file, picture size and window it met, are the same the second
// time: a failure found by a seed is found again by it.
TEST(RandomUserReplay, OneSeedPlaysTheSameRunTwice) {
    const RandomUserSettings settings{
        .seed = 6, .actions = 250, .seconds = 240, .hangSeconds = 10, .keepLog = true};
    const RandomUserOutcome first = PlayRandomUser(settings);
    ASSERT_TRUE(first.failure.empty()) << first.failure;
    const RandomUserOutcome second = PlayRandomUser(settings);
    ASSERT_TRUE(second.failure.empty()) << second.failure;
    ASSERT_EQ(first.actions, second.actions);
    EXPECT_EQ(first.log, second.log);
}

}  // namespace
}  // namespace lf::test
