// Filter files byte by byte: how lines end, what a reader makes of short, long and odd files,
// the exact bytes a save writes, and a failed save that keeps the old file.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <csignal>
#include <filesystem>
#include <fstream>

#include "customfilter/FilterFile.h"
#include "platform/Errors.h"
#include "platform/FileIO.h"
#include "support/TestData.h"

namespace lf {
namespace {

using namespace std::string_literals;

// Opens in binary mode so that CR and LF bytes come back exactly as stored on disk, with no
// line-end translation.
std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Writes the raw bytes without going through WriteFilterFile, so the old file in the failed-save
// test is known byte for byte. The temporary stream is closed at the end of the statement, so the
// data is on disk before the next line runs.
void WriteAll(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Going by these cases, CR or CR LF ends a line, a lone LF is ordinary text, and Ctrl-Z ends the
// file. Each case expects exactly three texts, with the missing ones left empty and any beyond the
// third dropped.
TEST(FilterFile, ReadsLinesByTheirRules) {
    struct Case {
        const char* what;
        std::string bytes;
        FilterTexts expected;
    } cases[] = {
        {"three lines with CR LF", "255 - R1\r\nG1\r\nB1\r\n", {"255 - R1", "G1", "B1"}},
        {"no break after the last line", "a\r\nb\r\nc", {"a", "b", "c"}},
        {"lone CR breaks", "a\rb\rc\r", {"a", "b", "c"}},
        {"mixed breaks", "a\rb\r\nc\r", {"a", "b", "c"}},
        {"lone LF stays in the line", "a\nb\nc\n", {"a\nb\nc\n", "", ""}},
        {"LF before CR stays in the line", "a\n\r\nb", {"a\n", "b", ""}},
        {"LF CR: the LF is text, the CR a lone break", "a\r\n\nb\r\nc", {"a", "\nb", "c"}},
        {"CR CR LF: an empty second line", "a\r\r\nb", {"a", "", "b"}},
        {"one line fills red only", "R1*2\r\n", {"R1*2", "", ""}},
        {"empty file", "", {"", "", ""}},
        {"a lone CR: one empty line", "\r", {"", "", ""}},
        {"lines after the third are ignored", "a\r\nb\r\nc\r\nd\r\ne\r\n", {"a", "b", "c"}},
        {"Ctrl-Z ends the file", "a\r\nb\x1a\r\nc\r\n", {"a", "b", ""}},
        {"Ctrl-Z at the start",
         "\x1a"
         "a\r\nb\r\nc\r\n",
         {"", "", ""}},
        {"Ctrl-Z between CR and LF", "a\r\x1a\nb", {"a", "", ""}},
        {"NUL and high bytes are text", "a\0b\r\n\xe8\xff\r\n\t\r\n"s, {"a\0b"s, "\xe8\xff", "\t"}},
        {"spaces kept", "  R1  \r\n \r\nB1 \r\n", {"  R1  ", " ", "B1 "}},
    };
    // Each case's description is printed with a failure, so a broken case can be found by name.
    for (const Case& c : cases) EXPECT_EQ(ParseFilterFile(c.bytes), c.expected) << c.what;
}

// The first 100000-byte line ends with CR LF and the second with a lone CR. Neither is cut short,
// and the text after the second break still becomes the third line.
TEST(FilterFile, LinesHaveNoLengthLimit) {
    const std::string longLine(100000, '1');
    EXPECT_EQ(ParseFilterFile(longLine + "\r\n" + longLine + "\rB1"),
              (FilterTexts{longLine, longLine, "B1"}));
}

TEST(FilterFile, WritesThreeLinesEachEndedByCRLF) {
    EXPECT_EQ(FormatFilterFile({"255 - R1", "G1", "B1"}), "255 - R1\r\nG1\r\nB1\r\n");
    // The 18 bytes are 8 + 2 for "255 - R1" and its CR LF, plus 2 + 2 for "G1" and 2 + 2 for "B1".
    EXPECT_EQ(FormatFilterFile({"255 - R1", "G1", "B1"}).size(), 18u);
    EXPECT_EQ(FormatFilterFile({"", "", ""}), "\r\n\r\n\r\n");
    // A text with an LF in it (read from a file broken by LF alone) is written as it is.
    EXPECT_EQ(FormatFilterFile({"a\nb", "\xe8", "x"}), "a\nb\r\n\xe8\r\nx\r\n");
}

TEST(FilterFile, SavedFilesReadBackAsTheyWereWritten) {
    test::TempDir dir;
    const std::string path = dir.File("invert.fil");
    const FilterTexts texts{"255 - R1", " 255-G1", "255-B1 "};
    // The leading and trailing spaces in the texts must survive both the write and the read back.
    WriteFilterFile(path, texts);
    EXPECT_EQ(ReadAll(path), "255 - R1\r\n 255-G1\r\n255-B1 \r\n");
    EXPECT_EQ(ReadFilterFile(path), texts);
    // Replacing an existing file.
    WriteFilterFile(path, {"R1", "G1", "B1"});
    EXPECT_EQ(ReadAll(path), "R1\r\nG1\r\nB1\r\n");
}

// The message is "Cannot open file", the path, and the system's reason text.
TEST(FilterFile, ReadErrorsCarryTheSystemsReason) {
    test::TempDir dir;
    const std::string missing = dir.File("missing.fil");
    try {
        ReadFilterFile(missing);
        FAIL() << "no error";
    } catch (const Error& e) {
        EXPECT_EQ(std::string(e.what()), "Cannot open file " + missing + ": No such file or directory");
    }
}

TEST(FilterFile, AFailedSaveKeepsTheOldFileWhole) {
    test::TempDir dir;
    const std::string path = dir.File("old.fil");
    WriteAll(path, "old\r\nG1\r\nB1\r\n");
    // The disk fills up halfway through a long formula.
    rlimit saved{};
    // The current limits are saved so they can be put back after the write, whatever it does.
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    // By default, exceeding RLIMIT_FSIZE sends SIGXFSZ, which ends the process. Ignoring it makes
    // the write fail with EFBIG ("File too large") instead, which the save reports as an Error.
    const auto previousHandler = ::signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    // Only the soft limit is lowered, so setrlimit can raise it back to the saved value. 4096
    // bytes is far below the 100000-byte first line, so the write fails partway through.
    small.rlim_cur = 4096;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    std::string error;
    try {
        WriteFilterFile(path, {std::string(100000, '1'), "G1", "B1"});
    } catch (const Error& e) {
        error = e.what();
    }
    ::setrlimit(RLIMIT_FSIZE, &saved);
    ::signal(SIGXFSZ, previousHandler);
    // This message says "write", not "open", because creating the file succeeded and the write
    // itself failed.
    EXPECT_EQ(error, "Cannot write file " + path + ": File too large");
    EXPECT_EQ(ReadAll(path), "old\r\nG1\r\nB1\r\n");
    // The directory holds exactly one entry, so the failed save left no partial or temporary file
    // next to the old one.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);
}

}  // namespace
}  // namespace lf
