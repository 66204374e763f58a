// lumaforge-batch as a script uses it: arguments in, a saved picture, messages and status out.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "batch/Batch.h"
#include "commands/Commands.h"
#include "document/Document.h"
#include "platform/BmpCodec.h"
#include "support/TestData.h"

namespace lf {
namespace {

struct BatchRun {
    int status;
    std::string out;
    std::string err;
};

// The document is reset after each run so that every call starts fresh. Tests call Batch several
// times, and an undo history would otherwise carry over between runs.
BatchRun Batch(const std::vector<std::string>& args) {
    std::ostringstream out, err;
    const int status = RunBatch(args, out, err);
    ResetDocument();
    return {status, out.str(), err.str()};
}

class BatchTest : public ::testing::Test {
protected:
    // Only the input is written here; the output stays absent so that failed runs can be checked
    // for writing nothing.
    void SetUp() override {
        input = dir.File("in.bmp");
        output = dir.File("out.bmp");
        original = test::RandomPicture(30, 40, 3);
        SaveBmpFile(original, input);
    }
    test::TempDir dir;
    std::string input, output;
    Bitmap original;
};

// The help must name each step option and each headless command's component.
TEST_F(BatchTest, HelpListsEveryStep) {
    BatchRun r = Batch({"--help"});
    EXPECT_EQ(r.status, 0);
    for (const char* option :
         {"--select", "--statistics", "--custom", "--filter", "--feather", "--resize", "--resize-plain"})
        EXPECT_NE(r.out.find(option), std::string::npos) << option;
    for (const NamedCommand& c : HeadlessCommands())
        EXPECT_NE(r.out.find(c.component), std::string::npos) << c.component;
}

// Each case must exit with 2 and a message, without creating the output. The cases include a
// missing argument, an unknown step, a non-number, a value out of range, a non-BMP name, and a
// menu item that is disabled.
TEST_F(BatchTest, UsageErrorsDoNothingAndExitTwo) {
    const std::vector<std::vector<std::string>> cases = {
        {},
        {input},
        {input, output, "NoSuchMenu"},
        {input, output, "--select", "1", "2", "3"},
        {input, output, "--select", "1", "2", "3", "x"},
        {input, output, "--resize", "100"},
        {input, output, "--resize", "9", "100"},
        {input, output, "--resize-plain", "100", "2501"},
        {input, dir.File("out.png")},
        {dir.File("in.png"), output},
        {input, output, "UndoMenu"},  // nothing to undo yet: the menu item is disabled
        {input, output, "--feather", "1", "2"},
        {input, output, "--feather", "1", "2", "256"},
        {input, output, "--feather", "-1", "2", "3"},
        {input, output, "--filter"},
    };
    for (const auto& args : cases) {
        BatchRun r = Batch(args);
        EXPECT_EQ(r.status, 2) << ::testing::PrintToString(args);
        EXPECT_FALSE(r.err.empty());
        EXPECT_FALSE(std::filesystem::exists(output)) << ::testing::PrintToString(args);
    }
}

// A 2×2 picture is put in the output's place first, so the check shows that the file is
// overwritten with the converted input.
TEST_F(BatchTest, ConvertsAndReplacesAnExistingOutput) {
    SaveBmpFile(test::SolidPicture(2, 2, 0), output);
    BatchRun r = Batch({input, output});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(LoadBmpFile(output), original);
}

// XOR with 0xFFFFFF flips all three channels, so 0x102030 becomes 0xEFDFCF. The second run undoes
// the inversion within the same run and gets the input back.
TEST_F(BatchTest, StepsRunAsTheMenuDoesWithUndo) {
    BatchRun inverted = Batch({input, output, "InvertAllmenu"});
    ASSERT_EQ(inverted.status, 0) << inverted.err;
    const Bitmap result = LoadBmpFile(output);
    EXPECT_EQ(result.Pixel(0, 0), original.Pixel(0, 0) ^ 0xFFFFFFu);
    EXPECT_EQ(result.Pixel(29, 39), original.Pixel(29, 39) ^ 0xFFFFFFu);

    BatchRun undone = Batch({input, output, "InvertAllmenu", "UndoMenu"});
    ASSERT_EQ(undone.status, 0) << undone.err;
    EXPECT_EQ(LoadBmpFile(output), original);
}

// The corners are inclusive: columns 10–19 and rows 10–29 (a 10×20 area) are inverted, and every
// other pixel stays as it was.
TEST_F(BatchTest, SelectionLimitsTheFilter) {
    BatchRun r = Batch({input, output, "--select", "10", "10", "19", "29", "InvertAllmenu"});
    ASSERT_EQ(r.status, 0) << r.err;
    const Bitmap result = LoadBmpFile(output);
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 30; ++x) {
            const bool inside = x >= 10 && x <= 19 && y >= 10 && y <= 29;
            ASSERT_EQ(result.Pixel(x, y), inside ? original.Pixel(x, y) ^ 0xFFFFFFu : original.Pixel(x, y))
                << x << "," << y;
        }
}

// Both corners at the same point count as a click. The run still succeeds, reports the two lines
// on standard error, and inverts the whole picture, including (0, 0).
TEST_F(BatchTest, AClickSelectsAllWithTheMessageOnStandardError) {
    BatchRun r = Batch({input, output, "--select", "5", "5", "5", "5", "InvertAllmenu"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "Nothing selected.\nSelecting all.\n");
    EXPECT_EQ(LoadBmpFile(output).Pixel(0, 0), original.Pixel(0, 0) ^ 0xFFFFFFu);
}

// With one black and one white pixel, each channel runs from 0 to 255 and the brightness is 50 %.
TEST_F(BatchTest, StatisticsGoToStandardOutputLineByLine) {
    SaveBmpFile(test::MakePicture(2, 1, {RGB(0, 0, 0), RGB(255, 255, 255)}), input);
    BatchRun r = Batch({input, output, "--statistics"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "File: " + input +
                         "\nDimensioni: 2 X 1\n\nOttimizzata: si\n\nR: 0 to 255\nG: 0 to 255\nB: 0 to 255\n\n"
                         "Luminosità: 50 %\n");
}

// A picture of one colour makes OptimizeMenu fail with status 1 and leaves no output. An input
// that does not exist fails the same way.
TEST_F(BatchTest, AnErrorWritesNothingAndExitsOne) {
    SaveBmpFile(test::SolidPicture(4, 4, RGB(9, 9, 9)), input);
    BatchRun r = Batch({input, output, "OptimizeMenu"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "Floating point division by zero.\n");
    EXPECT_FALSE(std::filesystem::exists(output));

    BatchRun missing = Batch({dir.File("missing.bmp"), output});
    EXPECT_EQ(missing.status, 1);
    EXPECT_FALSE(missing.err.empty());
    EXPECT_FALSE(std::filesystem::exists(output));
}

// "B 1" is read as "B1", so only red is inverted and green and blue are kept.
TEST_F(BatchTest, CustomFilterDropsSpaces) {
    BatchRun r = Batch({input, output, "--custom", "255 - R1", "G1", "B 1"});
    ASSERT_EQ(r.status, 0) << r.err;
    const Bitmap result = LoadBmpFile(output);
    EXPECT_EQ(GetR(result.Pixel(3, 3)), 255 - GetR(original.Pixel(3, 3)));
    EXPECT_EQ(GetG(result.Pixel(3, 3)), GetG(original.Pixel(3, 3)));
    EXPECT_EQ(GetB(result.Pixel(3, 3)), GetB(original.Pixel(3, 3)));
}

// A 30×40 picture becomes 60×80. The expected pixel (1, 1) matches source pixel (0, 0).
TEST_F(BatchTest, ResizeSetsTheNewSize) {
    BatchRun r = Batch({input, output, "--resize-plain", "60", "80"});
    ASSERT_EQ(r.status, 0) << r.err;
    const Bitmap result = LoadBmpFile(output);
    EXPECT_EQ(result.Width(), 60);
    EXPECT_EQ(result.Height(), 80);
    EXPECT_EQ(result.Pixel(1, 1), original.Pixel(0, 0));
}

// The expected values fit picture + (colour − picture) × d, cut to a whole number, with d = 8/15
// at (7, 10): 200+55×8/15 = 229.3 → 229, 100−100×8/15 = 46.7 → 46, and 50−40×8/15 = 28.7 → 28.
TEST_F(BatchTest, FeatherFadesTowardTheColourWithTheSnapshotFirst) {
    SaveBmpFile(test::SolidPicture(31, 21, RGB(200, 100, 50)), input);
    BatchRun r = Batch({input, output, "--feather", "255", "0", "10"});
    ASSERT_EQ(r.status, 0) << r.err;
    const Bitmap result = LoadBmpFile(output);
    EXPECT_EQ(result.Pixel(15, 10), RGB(200, 100, 50));  // the centre
    EXPECT_EQ(result.Pixel(0, 0), RGB(255, 0, 10));      // a corner
    EXPECT_EQ(result.Pixel(0, 10), RGB(255, 0, 10));     // the rim
    // d = 8 / 15 at (7, 10): each channel lies between the picture's and the colour's.
    EXPECT_EQ(result.Pixel(7, 10), RGB(229, 46, 28));

    // The snapshot is taken first, so Undo brings the picture back.
    BatchRun undone = Batch({input, output, "--feather", "255", "0", "10", "UndoMenu"});
    ASSERT_EQ(undone.status, 0) << undone.err;
    EXPECT_EQ(LoadBmpFile(output), test::SolidPicture(31, 21, RGB(200, 100, 50)));

    // A picture one pixel high stops with the floating-point error, nothing written.
    SaveBmpFile(test::SolidPicture(9, 1, RGB(1, 2, 3)), input);
    // The output from the earlier runs is deleted so that the check below sees only this run's
    // result.
    std::filesystem::remove(output);
    BatchRun thin = Batch({input, output, "--feather", "0", "0", "0"});
    EXPECT_EQ(thin.status, 1);
    EXPECT_EQ(thin.err, "Invalid floating point operation.\n");
    EXPECT_FALSE(std::filesystem::exists(output));
}

TEST_F(BatchTest, FilterFilesRunAsTheirWindowRunsThem) {
    // The bytes are written in binary so that the CR line endings reach the file unchanged.
    auto write = [&](const std::string& name, const std::string& bytes) {
        const std::string path = dir.File(name);
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    };
    // Spaces are removed as OK removes them; lines may end in a lone CR.
    BatchRun r = Batch({input, output, "--filter", write("swap.fil", "G 1\rR1\r\n255 - B1\r\n")});
    ASSERT_EQ(r.status, 0) << r.err;
    const Bitmap result = LoadBmpFile(output);
    for (auto [x, y] : {std::pair{0, 0}, std::pair{17, 23}}) {
        const uint32_t before = original.Pixel(x, y), after = result.Pixel(x, y);
        EXPECT_EQ(after, RGB(GetG(before), GetR(before), 255 - GetB(before))) << x << "," << y;
    }
    // The output is removed between runs so that each existence check judges only the run before
    // it.
    std::filesystem::remove(output);

    // Files whose texts leave OK disabled are usage errors, with the reason; nothing is written.
    const struct {
        const char* bytes;
        const char* reason;
    } refused[] = {
        {"R1\r\nG1\r\nB1\r\n", "change nothing"},
        {"R1\r\nG1\r\n", "three non-empty lines"},
        {"255-R1\nG1\nB1\n", "three non-empty lines"},  // LF alone: one line
        {"", "three non-empty lines"},
    };
    for (const auto& c : refused) {
        BatchRun u = Batch({input, output, "--filter", write("refused.fil", c.bytes)});
        EXPECT_EQ(u.status, 2) << c.bytes;
        EXPECT_NE(u.err.find(c.reason), std::string::npos) << u.err;
        EXPECT_FALSE(std::filesystem::exists(output));
    }
    // "R1 " is not "R1": the filter runs and changes nothing.
    BatchRun same = Batch({input, output, "--filter", write("same.fil", "R1 \r\nG1\r\nB1\r\n")});
    // The run must succeed and leave the picture exactly as it was.
    ASSERT_EQ(same.status, 0) << same.err;
    EXPECT_EQ(LoadBmpFile(output), original);
    std::filesystem::remove(output);

    // A file that cannot be read is an error.
    const std::string missing = dir.File("missing.fil");
    BatchRun m = Batch({input, output, "--filter", missing});
    EXPECT_EQ(m.status, 1);
    // The system's reason, in the user's language.
    EXPECT_EQ(m.err, "Cannot open file " + missing + ": " + std::strerror(ENOENT) + ".\n");
    EXPECT_FALSE(std::filesystem::exists(output));
}

}  // namespace
}  // namespace lf
