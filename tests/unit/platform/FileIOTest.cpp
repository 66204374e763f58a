// Reading files whole and in windows, and the atomic replacement of files: the reasons given, and
// that a failed write leaves the old file and no temporary behind.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/Errors.h"
#include "platform/FileIO.h"
#include "support/TestData.h"

namespace lf {
namespace {

namespace fs = std::filesystem;

// Returns the message of the program's Error that the action throws, or "(no error)". Exceptions
// of any other type pass on to the test.
std::string ErrorOf(const std::function<void()>& action) {
    try {
        action();
    } catch (const Error& e) {
        return e.what();
    }
    return "(no error)";
}

// The names are sorted so comparisons do not depend on directory order. The tests use this to show
// that no temporary file is left behind.
std::vector<std::string> Entries(const fs::path& dir) {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

const std::vector<uint8_t> kOld = {'o', 'l', 'd'};
// kNew is 100000 bytes, well above the 4096-byte file size limit set below, so that write is cut
// short partway.
const std::vector<uint8_t> kNew(100000, 'n');

TEST(FileIO, ReadingGivesTheSystemsReason) {
    test::TempDir dir;
    const std::string missing = dir.File("none.bmp");
    // Each message joins the path with the system's reason. A directory is refused as well as a
    // missing file, and an empty file reads back as an empty vector.
    EXPECT_EQ(ErrorOf([&] { ReadWholeFile(missing); }),
              "Cannot open file " + missing + ": No such file or directory");
    EXPECT_EQ(ErrorOf([&] { ReadWholeFile(dir.path().string()); }),
              "Cannot open file " + dir.path().string() + ": Is a directory");
    WriteFileAtomically(dir.File("a.bin"), kNew);
    EXPECT_EQ(ReadWholeFile(dir.File("a.bin")), kNew);
    WriteFileAtomically(dir.File("empty.bin"), std::vector<uint8_t>{});
    EXPECT_TRUE(ReadWholeFile(dir.File("empty.bin")).empty());
}

// A reader asks for runs of any length, forwards and back, within a window and across its edges
// and longer than it: each run is the file's bytes.
TEST(FileIO, AFileReadInWindowsGivesItsBytesForAnyRequest) {
    test::TempDir dir;
    // The lengths sit one below, at and one above 262144, and 700000 is longer still. This covers
    // requests that exactly fill, or just overrun, a span of that length.
    const std::vector<size_t> runs = {1, 7, 4096, 100000, 262143, 262144, 262145, 700000};
    // The file sizes are empty, tiny, exactly 262144, and 3 MiB plus 7, so the last forward run of
    // most lengths stops short of the end.
    for (size_t size : {size_t{0}, size_t{5}, size_t{262144}, (size_t{3} << 20) + 7}) {
        std::vector<uint8_t> bytes(size);
        // Since 7 is odd, the bytes differ within each 256-byte stretch. The i / 4096 term shifts
        // each 4096-byte block, so byte 0 is 0 while byte 4096 is 1.
        for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<uint8_t>(i * 7 + i / 4096);
        const std::string path = dir.File(std::to_string(size) + ".bin");
        WriteFileAtomically(path, bytes);
        ByteSource source(path);
        ASSERT_EQ(source.size(), size);
        for (size_t run : runs) {
            // Runs longer than the file are skipped, so for the empty file only size() is checked.
            if (run > size) continue;
            // Through the file in runs of this length, then a step back over the last edge.
            for (size_t at = 0; at + run <= size; at += run) {
                const uint8_t* got = source.At(at, run);
                ASSERT_NE(got, nullptr) << size << " " << run << " " << at;
                ASSERT_EQ(std::memcmp(got, bytes.data() + at, run), 0) << size << " " << run << " " << at;
            }
            // This is half the file minus half the run, floored at 0. For 262144 bytes and a run
            // of 4096 it gives 131072 - 2048 = 129024. This read comes after the forward pass, so
            // the source must step backwards.
            const size_t back = size / 2 - std::min(size / 2, run / 2);
            ASSERT_EQ(std::memcmp(source.At(back, run), bytes.data() + back, run), 0) << size << " " << run;
        }
    }
    const std::string missing = dir.File("none.jpg");
    // Opening a ByteSource fails with the same messages as ReadWholeFile.
    EXPECT_EQ(ErrorOf([&] { ByteSource source(missing); }),
              "Cannot open file " + missing + ": No such file or directory");
    EXPECT_EQ(ErrorOf([&] { ByteSource source(dir.path().string()); }),
              "Cannot open file " + dir.path().string() + ": Is a directory");
}

// A file that shrinks while it is read: what is gone comes back as nothing, not as stale bytes.
TEST(FileIO, AFileThatShrinksWhileItIsReadEndsEarly) {
    test::TempDir dir;
    const std::string path = dir.File("shrinks.bin");
    WriteFileAtomically(path, std::vector<uint8_t>(1u << 20, 'a'));
    ByteSource source(path);
    ASSERT_NE(source.At(0, 10), nullptr);
    // The file is cut to 1000 bytes after the first read. size() still reports the length seen at
    // opening, 1048576.
    ASSERT_EQ(::truncate(path.c_str(), 1000), 0);
    EXPECT_EQ(source.size(), 1u << 20);
    // Offset 500000 is now past the real end, so the request gives nullptr rather than old bytes.
    EXPECT_EQ(source.At(500000, 10), nullptr);
    const uint8_t* start = source.At(990, 10);
    ASSERT_NE(start, nullptr);
    // Bytes 990 to 999 are still inside the file and keep their 'a'.
    EXPECT_EQ(start[9], 'a');
}

// A pipe has no size to read windows of: it is read whole.
TEST(FileIO, APipeIsReadWhole) {
    test::TempDir dir;
    const std::string path = dir.File("pipe");
    // The named pipe has no length, so ByteSource must read it to its end. The end comes when the
    // writer thread closes the stream, which is why the writer runs alongside.
    ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
    std::vector<uint8_t> bytes(300000);
    // Values taken modulo 253 do not line up with power-of-two boundaries.
    for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<uint8_t>(i % 253);
    std::thread writer([&] {
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    });
    ByteSource source(path);
    writer.join();
    ASSERT_EQ(source.size(), bytes.size());
    EXPECT_EQ(std::memcmp(source.At(0, bytes.size()), bytes.data(), bytes.size()), 0);
}

TEST(FileIO, AProducerWritesInPiecesOfAnySize) {
    test::TempDir dir;
    const std::string path = dir.File("pieces.bin");
    std::vector<uint8_t> expected;
    // This overload takes a producer that feeds the sink in pieces. expected collects the same
    // bytes in the same order, and the empty piece must add nothing.
    WriteFileAtomically(path, [&](const ByteSink& sink) {
        // Pieces below, at and above the write buffer's size, in an order that crosses its edges.
        for (size_t size :
             {size_t{3}, size_t{1} << 20, size_t{700000}, size_t{500000}, size_t{0}, (size_t{2} << 20) + 1}) {
            std::vector<uint8_t> piece(size, static_cast<uint8_t>(size % 251));
            sink(piece.data(), piece.size());
            expected.insert(expected.end(), piece.begin(), piece.end());
        }
    });
    EXPECT_EQ(ReadWholeFile(path), expected);
}

TEST(FileIO, AProducerThatFailsLeavesTheOldFile) {
    test::TempDir dir;
    const std::string path = dir.File("old.jpg");
    WriteFileAtomically(path, kOld);
    // The producer writes 3 MiB and then throws. The Error comes out of WriteFileAtomically
    // unchanged, the old bytes remain, and the folder holds only old.jpg, so the partly written
    // temporary is gone.
    EXPECT_EQ(ErrorOf([&] {
                  WriteFileAtomically(path, [](const ByteSink& sink) {
                      const std::vector<uint8_t> half(3u << 20, 'x');
                      sink(half.data(), half.size());
                      throw Error("Cannot write JPEG file: broken");
                  });
              }),
              "Cannot write JPEG file: broken");
    EXPECT_EQ(ReadWholeFile(path), kOld);
    EXPECT_EQ(Entries(dir.path()), std::vector<std::string>{"old.jpg"});
}

TEST(FileIO, ReplacingKeepsTheOldFilesModeAndLeavesNoTemporary) {
    test::TempDir dir;
    const std::string path = dir.File("picture.bmp");
    WriteFileAtomically(path, kOld);
    // The mode is set on the old file after it was written. The replacement must carry it over;
    // only the permission bits, 07777, are compared.
    ASSERT_EQ(::chmod(path.c_str(), 0640), 0);
    WriteFileAtomically(path, kNew);
    EXPECT_EQ(ReadWholeFile(path), kNew);
    struct stat info {};
    ASSERT_EQ(::stat(path.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0640u);
    EXPECT_EQ(Entries(dir.path()), std::vector<std::string>{"picture.bmp"});
}

TEST(FileIO, ANewFileGetsTheUsualMode) {
    test::TempDir dir;
    // With umask 022 the expected 0644 has no write bit for group or others. The old mask is
    // restored before anything is checked.
    const mode_t mask = ::umask(022);
    WriteFileAtomically(dir.File("new.bmp"), kOld);
    ::umask(mask);
    struct stat info {};
    ASSERT_EQ(::stat(dir.File("new.bmp").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0644u);
}

TEST(FileIO, WritingThroughASymbolicLinkReplacesWhatItPointsTo) {
    test::TempDir dir;
    WriteFileAtomically(dir.File("real.bmp"), kOld);
    fs::create_symlink(dir.File("real.bmp"), dir.File("link.bmp"));
    // The link stays a link, and the file it names gets the new bytes.
    WriteFileAtomically(dir.File("link.bmp"), kNew);
    EXPECT_TRUE(fs::is_symlink(dir.File("link.bmp")));
    EXPECT_EQ(ReadWholeFile(dir.File("real.bmp")), kNew);
}

TEST(FileIO, FailedWritesLeaveTheOldFileIntact) {
    test::TempDir dir;
    // A directory where the file should go.
    fs::create_directory(dir.path() / "taken.bmp");
    const std::string taken = dir.File("taken.bmp");
    // The directory in the way is reported and left in place.
    EXPECT_EQ(ErrorOf([&] { WriteFileAtomically(taken, kNew); }),
              "Cannot create file " + taken + ": Is a directory");
    EXPECT_TRUE(fs::is_directory(taken));
    // A folder that does not exist.
    const std::string nowhere = dir.File("missing/x.bmp");
    // The missing folder is not created, as the final listing shows.
    EXPECT_EQ(ErrorOf([&] { WriteFileAtomically(nowhere, kNew); }),
              "Cannot create file " + nowhere + ": No such file or directory");

    // The disk fills up halfway: a file size limit makes the write fail after some bytes.
    const std::string path = dir.File("old.bmp");
    WriteFileAtomically(path, kOld);
    rlimit saved{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    // With SIGXFSZ ignored, going past the 4096-byte limit makes the write fail with "File too
    // large" instead of ending the process. The limit and the handler are restored before the
    // checks.
    const auto previousHandler = ::signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    small.rlim_cur = 4096;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    const std::string error = ErrorOf([&] { WriteFileAtomically(path, kNew); });
    ::setrlimit(RLIMIT_FSIZE, &saved);
    ::signal(SIGXFSZ, previousHandler);
    EXPECT_EQ(error, "Cannot write file " + path + ": File too large");
    EXPECT_EQ(ReadWholeFile(path), kOld);
    // Only the old file and the directory from the first case remain, so no temporary is left
    // over.
    EXPECT_EQ(Entries(dir.path()), (std::vector<std::string>{"old.bmp", "taken.bmp"}));
}

TEST(FileIO, ReadOnlyFoldersAndFilesRefuseTheNewFile) {
    // The superuser is not bound by permission bits, so the refusals below would not happen.
    if (::geteuid() == 0) GTEST_SKIP() << "the superuser may write into read-only folders";
    test::TempDir dir;
    const std::string path = dir.File("old.bmp");
    WriteFileAtomically(path, kOld);
    // In a 0555 folder no new entry can be made. The folder is made writable again straight away,
    // because the second half of the test needs it.
    ASSERT_EQ(::chmod(dir.path().c_str(), 0555), 0);
    const std::string error = ErrorOf([&] { WriteFileAtomically(path, kNew); });
    ::chmod(dir.path().c_str(), 0755);
    EXPECT_EQ(error, "Cannot create file " + path + ": Permission denied");
    EXPECT_EQ(ReadWholeFile(path), kOld);

    // A read-only file in a writable folder is not replaced behind its back.
    ASSERT_EQ(::chmod(path.c_str(), 0444), 0);
    EXPECT_EQ(ErrorOf([&] { WriteFileAtomically(path, kNew); }),
              "Cannot create file " + path + ": Permission denied");
    EXPECT_EQ(ReadWholeFile(path), kOld);
}

}  // namespace
}  // namespace lf
