// Every kernel path this processor has and every band count give the same bytes: each filter
// command, the geometry commands, resize, the feather and the custom filter, on a picture large
// enough to be cut into bands, against the plain path on one thread.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "customfilter/CustomFilter.h"
#include "document/Document.h"
#include "filters/Feather.h"
#include "filters/FilterCommands.h"
#include "filters/Geometry.h"
#include "platform/Clock.h"
#include "platform/CpuPath.h"
#include "platform/Parallel.h"

namespace lf::test {
namespace {

// Gradients with noise over them, no channel flat nor reaching 0 or 255 (so the levels stretch
// changes it).
Bitmap PhotoLike(int w, int h) {
    Bitmap picture;
    picture.SetSize(w, h);
    std::mt19937 random(11);
    std::uniform_int_distribution<int> noise(-15, 15);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint8_t* p = picture.ScanLine(y) + 3 * x;
            const int base[3] = {x * 255 / w, y * 255 / h, (x + y) * 255 / (w + h)};
            for (int c = 0; c < 3; ++c) p[c] = static_cast<uint8_t>(20 + base[c] * 3 / 4 + noise(random));
        }
    return picture;
}

struct Operation {
    std::string name;
    std::function<void()> run;
};

std::vector<Operation> Operations() {
    std::vector<Operation> operations;
    for (const FilterCommand& command : FilterCommands())
        operations.push_back({command.component, [&command] { RunEditingCommand(command.stages); }});
    for (const GeometryCommand& command : GeometryCommands())
        operations.push_back({command.component, command.run});
    operations.push_back({"enlarge smoothed", [] { ResizeOK(613, 389, true); }});
    operations.push_back({"shrink", [] { ResizeOK(211, 97, false); }});
    operations.push_back({"feather orange", [] { Feather(0x0080FFu); }});
    operations.push_back({"custom 255-R1", [] { CustomFilter("255-R1", "G1", "B1"); }});
    operations.push_back(
        {"custom three formulas", [] { CustomFilter("(R1+G1+B1)/3", "SQRT(R1*G1)", "B1^0.5*16"); }});
    return operations;
}

class KernelPathsTest : public ::testing::Test {
protected:
    void SetUp() override {
        SetClock([] { return TimeOfDay{10, 20, 30, 456}; });
    }
    void TearDown() override {
        SetCpuPath(BestCpuPath());
        SetThreadLimit(0);
        SetClock({});
        ResetDocument();
    }

    // The picture after the operation on the selection, on the path and thread count given.
    static Bitmap Run(const Operation& operation, const Bitmap& picture, const TRect& selection, CpuPath path,
                      int threads) {
        ResetDocument();
        SetCpuPath(path);
        SetThreadLimit(threads);
        MainBitmap = picture;
        SelRect = selection;
        operation.run();
        return MainBitmap;
    }
};

TEST_F(KernelPathsTest, EveryPathAndBandCountGivesTheBytesOfThePlainPathOnOneThread) {
    // 93,749 pixels: above the size that stays on one thread; odd sides for the vector tails.
    const Bitmap picture = PhotoLike(389, 241);
    const TRect selections[] = {Rect(0, 0, 388, 240), Rect(-5, 7, 300, 250)};
    std::printf("kernel paths on this processor:");
    for (CpuPath path : SupportedCpuPaths()) std::printf(" %s", CpuPathName(path));
    std::printf("\n");
    for (const Operation& operation : Operations()) {
        for (const TRect& selection : selections) {
            const Bitmap expected = Run(operation, picture, selection, CpuPath::Plain, 1);
            for (CpuPath path : SupportedCpuPaths())
                for (int threads : {1, 2, 3, 7})
                    ASSERT_EQ(Run(operation, picture, selection, path, threads), expected)
                        << operation.name << " on the " << CpuPathName(path) << " path, " << threads
                        << " threads, selection from " << selection.Left << "," << selection.Top;
        }
    }
}

TEST_F(KernelPathsTest, APathTheProcessorLacksGivesTheBestItHas) {
    EXPECT_EQ(SetCpuPath(CpuPath::Avx512), BestCpuPath());
    EXPECT_EQ(ActiveCpuPath(), BestCpuPath());
    EXPECT_EQ(SetCpuPath(CpuPath::Plain), CpuPath::Plain);
    EXPECT_EQ(ActiveCpuPath(), CpuPath::Plain);
}

}  // namespace
}  // namespace lf::test
