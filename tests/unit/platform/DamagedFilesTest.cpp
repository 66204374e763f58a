// The damaged files found by fuzzing: each one gives a picture or the program's error, never a
// crash, a hang or a read out of bounds (this also runs under the address sanitizer); and every
// file of the test data decodes the same from a file as it is read as from memory.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/BmpCodec.h"
#include "platform/Errors.h"
#include "platform/FileIO.h"
#include "platform/JpegCodec.h"
#include "support/TestData.h"

namespace lf {
namespace {

namespace fs = std::filesystem;

// Empty when the reader gave a picture with pixels or refused with the program's error.
template <typename Reader>
std::string Survive(Reader read, const std::vector<uint8_t>& file) {
    try {
        const Bitmap picture = read(file);
        if (picture.Empty()) return "an empty picture";
    } catch (const Error& e) {
        if (std::string(e.what()).empty()) return "an error without a message";
    } catch (const std::exception& e) {
        return std::string("a foreign exception: ") + e.what();
    }
    return "";
}

void SurviveFolder(const std::string& folder) {
    const fs::path dir = test::TestDataDir() / "fuzzcases" / folder;
    ASSERT_TRUE(fs::is_directory(dir)) << dir;
    const auto bmp = [](const std::vector<uint8_t>& f) { return ReadBmp(f); };
    const auto jpeg = [](const std::vector<uint8_t>& f) { return ReadJpeg(f); };
    for (const auto& entry : fs::directory_iterator(dir)) {
        if (!entry.is_regular_file()) continue;
        const std::vector<uint8_t> file = ReadWholeFile(entry.path().string());
        // Both readers: a file of either kind may reach either one through its name.
        EXPECT_EQ(Survive(bmp, file), "") << "BMP reader on " << entry.path();
        EXPECT_EQ(Survive(jpeg, file), "") << "JPEG reader on " << entry.path();
    }
}

// What a reader made of a file: its picture's size and pixels, or its error's message.
template <typename Read>
std::string Outcome(Read read) {
    try {
        const Bitmap picture = read();
        std::string pixels = std::to_string(picture.Width()) + "x" + std::to_string(picture.Height()) + ":";
        for (int32_t y = 0; y < picture.Height(); ++y)
            pixels.append(reinterpret_cast<const char*>(picture.ScanLine(y)),
                          static_cast<size_t>(picture.Width()) * 3);
        return pixels;
    } catch (const std::exception& e) {
        return std::string("error: ") + e.what();
    }
}

// Decoding a file as it is read, in windows of any size, gives exactly what decoding it whole in
// memory gives: the same pixels, or the same refusal.
TEST(DamagedFiles, DecodingAsTheFileIsReadGivesWhatMemoryGives) {
    LF_REQUIRE_TESTDATA();
    const fs::path data = test::TestDataDir();
    for (const fs::path& folder : {data / "bmpsuite" / "g", data / "bmpsuite" / "q", data / "bmpsuite" / "b",
                                   data / "fuzzcases" / "bmp", data / "fuzzcases" / "jpeg", data / "jpeg"}) {
        ASSERT_TRUE(fs::is_directory(folder)) << folder;
        for (const auto& entry : fs::directory_iterator(folder)) {
            if (!entry.is_regular_file()) continue;
            const std::string path = entry.path().string();
            const std::vector<uint8_t> file = ReadWholeFile(path);
            const std::string bmp = Outcome([&] { return ReadBmp(file); });
            const std::string jpeg = Outcome([&] { return ReadJpeg(file); });
            for (size_t window : {size_t{1}, size_t{7}, size_t{64}, ByteSource::kWindow}) {
                EXPECT_EQ(Outcome([&] {
                              ByteSource source(path, window);
                              return ReadBmp(source);
                          }),
                          bmp)
                    << "BMP reader on " << path << " in windows of " << window;
                ByteSource source(path, window);
                EXPECT_EQ(Outcome([&] { return ReadJpeg(source); }), jpeg)
                    << "JPEG reader on " << path << " in windows of " << window;
            }
            EXPECT_EQ(Outcome([&] { return LoadBmpFile(path); }), bmp) << path;
            EXPECT_EQ(Outcome([&] { return LoadJpegFile(path); }), jpeg) << path;
        }
    }
}

TEST(DamagedFiles, DamagedBitmapsGiveAPictureOrAnError) {
    LF_REQUIRE_TESTDATA();
    SurviveFolder("bmp");
}

TEST(DamagedFiles, DamagedJpegsGiveAPictureOrAnError) {
    LF_REQUIRE_TESTDATA();
    SurviveFolder("jpeg");
}

}  // namespace
}  // namespace lf
