// The random user's run: a fixed seed by default, or the one given in LUMAFORGE_RANDOM_SEED, for
// as many actions and seconds as the environment allows.
#include <gtest/gtest.h>

#include "RandomUser.h"

namespace lf::test {
namespace {

TEST(RandomUser, PlaysTheWholeProgramAndEveryCheckHolds) {
    const RandomUserSettings settings = RandomUserSettingsFromEnvironment(
        {.seed = 20261211, .actions = 500, .seconds = 240, .hangSeconds = 30});
    const RandomUserOutcome outcome = PlayRandomUser(settings);
    EXPECT_TRUE(outcome.failure.empty()) << outcome.failure;
}

}  // namespace
}  // namespace lf::test
