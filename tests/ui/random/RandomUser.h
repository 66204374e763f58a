// The random user: plays the whole program in this process, every window and device, with
// actions drawn from a seeded generator, and checks after each action the things a user relies on.
// A run is reproduced exactly by giving its seed back.
#pragma once

#include <cstdint>
#include <string>

namespace lf::test {

struct RandomUserSettings {
    uint64_t seed = 0;
    int actions = 0;
    // The run stops early once this many seconds have gone by.
    double seconds = 0;
    // An action that has not finished after this many seconds is a hang: the seed and the last
    // actions are printed and the process aborts.
    double hangSeconds = 0;
    // Every action's line is kept for the outcome, not only the last ones.
    bool keepLog = false;
};

// The defaults given, overridden by LUMAFORGE_RANDOM_SEED (a number, or "random" for one drawn
// now), LUMAFORGE_RANDOM_ACTIONS, LUMAFORGE_RANDOM_SECONDS and LUMAFORGE_RANDOM_HANG_SECONDS.
RandomUserSettings RandomUserSettingsFromEnvironment(RandomUserSettings defaults);

struct RandomUserOutcome {
    int actions = 0;
    double seconds = 0;
    // Empty when every check held; else what broke, with the seed and the last actions.
    std::string failure;
    // Every action with what it met, when the settings asked to keep them.
    std::string log;
};

// Plays one run against freshly made forms and tears them down again. Needs the QApplication.
RandomUserOutcome PlayRandomUser(const RandomUserSettings& settings);

// The folder the test's main() made: everything the program writes must stay below it.
void SetRandomUserFolder(const std::string& folder);
const std::string& RandomUserFolder();

}  // namespace lf::test
