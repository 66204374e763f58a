// Whole-file reading and atomic whole-file replacement for the picture files, with errors that
// carry the system's reason.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace lf {

// The whole file in memory. Throws lf::Error "Cannot open file PATH: reason" (or "Cannot read
// file ...") when it cannot be read.
std::vector<uint8_t> ReadWholeFile(const std::string& path);

// A file's bytes as a reader asks for them, read a window at a time, so that reading a large file
// never holds the whole of it; a file whose size is not known in advance (a pipe) is read whole
// first. Also over bytes already in memory, so one reader serves both.
class ByteSource {
public:
    // Large enough that a reader costs few system calls, small enough to stay in the processor's
    // cache; a longer request (a long row) widens the window.
    static constexpr size_t kWindow = size_t{256} << 10;

    // Errors as ReadWholeFile. window: the bytes read at a time.
    explicit ByteSource(const std::string& path, size_t window = kWindow);
    ByteSource(const uint8_t* data, size_t size) : memory_(data), size_(size) {}
    ~ByteSource();
    ByteSource(const ByteSource&) = delete;
    ByteSource& operator=(const ByteSource&) = delete;

    // The file's size when it was opened.
    size_t size() const { return size_; }
    // count bytes from offset (the caller keeps offset + count within size()), valid until the
    // next call; nullptr when the file has become shorter than that since it was opened.
    // Throws lf::Error "Cannot read file PATH: reason" when the system cannot read it.
    const uint8_t* At(size_t offset, size_t count);

private:
    const uint8_t* memory_ = nullptr;
    size_t size_ = 0;
    int fd_ = -1;
    std::string path_;
    std::vector<uint8_t> whole_;  // a file of unknown size
    size_t windowSize_ = kWindow;
    std::vector<uint8_t> window_;  // the bytes from windowStart_ on
    size_t windowStart_ = 0;
    size_t windowLength_ = 0;
};

// Appends bytes to the file being written.
using ByteSink = std::function<void(const uint8_t* bytes, size_t size)>;

// Replaces path with what produce writes into its sink (buffered), atomically as below.
void WriteFileAtomically(const std::string& path, const std::function<void(const ByteSink&)>& produce);

// Replaces path with bytes: writes a temporary file in the same folder, flushes it to disk and
// renames it over the target, so a failed write leaves the old file as it was and no temporary
// behind. Throws lf::Error "Cannot create file PATH: reason" or "Cannot write file PATH: reason".
void WriteFileAtomically(const std::string& path, const uint8_t* bytes, size_t size);
inline void WriteFileAtomically(const std::string& path, const std::vector<uint8_t>& bytes) {
    WriteFileAtomically(path, bytes.data(), bytes.size());
}

}  // namespace lf
