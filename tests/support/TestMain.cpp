// main() of the unit test programs, in the environment's locale as a program would be.
#include <gtest/gtest.h>

#include <cstdlib>

#include "support/Locale.h"

int main(int argc, char** argv) {
    // Test discovery may run the program outside ctest's environment.
    if (std::getenv("QT_QPA_PLATFORM") == nullptr) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    ::testing::InitGoogleTest(&argc, argv);
    lf::test::UseTheEnvironmentsLocale();
    return RUN_ALL_TESTS();
}
