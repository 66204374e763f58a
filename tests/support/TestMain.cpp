// main() of the unit test programs, in the environment's locale as a program would be.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "platform/CpuPath.h"
#include "support/Locale.h"

namespace {

// Runs asked for a kernel path this processor lacks skip every test: the best path has its own run.
class MissingPath : public ::testing::Environment {
public:
    void SetUp() override {
        GTEST_SKIP() << "this processor has no " << std::getenv("LUMAFORGE_CPU") << " path";
    }
};

bool AsksForMissingPath() {
    const char* asked = std::getenv("LUMAFORGE_CPU");
    if (asked == nullptr) return false;
    for (lf::CpuPath path : {lf::CpuPath::Plain, lf::CpuPath::Avx2, lf::CpuPath::Avx512})
        if (std::string_view(asked) == lf::CpuPathName(path))
            return static_cast<int>(path) > static_cast<int>(lf::BestCpuPath());
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    // Test discovery may run the program outside ctest's environment.
    if (std::getenv("QT_QPA_PLATFORM") == nullptr) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    ::testing::InitGoogleTest(&argc, argv);
    lf::test::UseTheEnvironmentsLocale();
    if (AsksForMissingPath()) ::testing::AddGlobalTestEnvironment(new MissingPath);
    return RUN_ALL_TESTS();
}
