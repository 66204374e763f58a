// The C library's file-writing calls, replaced in this executable: each notes a path outside the
// watched folder and then calls the library's own function. The executable's definitions come
// first in the dynamic linker's search, so Qt, libcups, SANE and the C++ library reach these too.
//
// They may run before main() and in a child between fork and exec, so they take no lock and
// allocate nothing: the folder is a fixed buffer and the notes go into fixed slots.
#undef _FORTIFY_SOURCE
#include "WriteWatch.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>

namespace {

// Every path buffer here is this size. Append refuses to grow a path past it, counting the
// terminator, so an over-long path makes Absolute fail, and Note then records the path as it was
// given.
constexpr size_t kPathSize = 4096;
// At most 48 paths are kept between two calls of TakeWritesOutside. Later notes still raise the
// count, but their text is dropped.
constexpr int kSlots = 48;
// A slot holds 511 characters and the terminator. Longer paths are cut to fit.
constexpr size_t kSlotSize = 512;

// The folder in the form Absolute gives. It is written before watching is set, so any Note that
// sees watching as true also sees the whole folder.
char watched[kPathSize];
size_t watchedLength = 0;
// Stored with release in WatchWritesOutside and loaded with acquire in Note.
std::atomic<bool> watching{false};

char slots[kSlots][kSlotSize];
// A slot counts only once its copy is done. A slot that is claimed but not yet filled reads as not
// ready and is skipped.
std::atomic<bool> slotReady[kSlots];
// Each fetch_add hands its caller its own slot index without a lock.
std::atomic<int> noted{0};

// Adds count bytes and keeps the buffer terminated, or fails without writing anything. For
// example, with length 4090, adding 6 bytes fails because 4090 + 6 + 1 > 4096.
bool Append(char* out, size_t& length, const char* text, size_t count) {
    if (length + count + 1 > kPathSize) return false;
    std::memcpy(out + length, text, count);
    length += count;
    out[length] = '\0';
    return true;
}

// The absolute, lexically normal form of path taken from the folder of descriptor dirfd.
bool Absolute(int dirfd, const char* path, char* out) {
    char joined[kPathSize];
    size_t length = 0;
    joined[0] = '\0';
    // A relative path is joined to the working directory, or to the folder a descriptor names,
    // read from its /proc/self/fd link.
    if (path[0] != '/') {
        if (dirfd == AT_FDCWD) {
            if (getcwd(joined, sizeof joined) == nullptr) return false;
        } else {
            char link[64];
            std::snprintf(link, sizeof link, "/proc/self/fd/%d", dirfd);
            // readlink writes no terminator, so one byte is kept free for it. A descriptor with no
            // link (n <= 0) fails the whole call.
            const ssize_t n = readlink(link, joined, sizeof joined - 1);
            if (n <= 0) return false;
            joined[n] = '\0';
        }
        length = std::strlen(joined);
        // A slash is added even when the base already ends in one. The walk below collapses
        // repeated slashes: "/" + "/" + "a" gives "//a", which becomes "/a".
        if (!Append(joined, length, "/", 1)) return false;
    }
    if (!Append(joined, length, path, std::strlen(path))) return false;

    // Walk the components, dropping "." and stepping back for "..".
    size_t outLength = 0;
    out[0] = '\0';
    // Worked example: "/home/u/./x/../y" gives "/home/u/y". The walk is purely lexical: symbolic
    // links are not followed.
    for (const char* p = joined; *p != '\0';) {
        while (*p == '/') ++p;
        const char* end = p;
        while (*end != '\0' && *end != '/') ++end;
        const size_t count = static_cast<size_t>(end - p);
        // Empty components, from repeated or trailing slashes, and "." add nothing.
        if (count == 0 || (count == 1 && p[0] == '.')) {
        } else if (count == 2 && p[0] == '.' && p[1] == '.') {
            while (outLength > 0 && out[outLength - 1] != '/') --outLength;
            if (outLength > 0) --outLength;
            out[outLength] = '\0';
        } else if (!Append(out, outLength, "/", 1) || !Append(out, outLength, p, count)) {
            return false;
        }
        p = end;
    }
    // When every component has been dropped, the result is the root.
    if (outLength == 0) Append(out, outLength, "/", 1);
    return true;
}

// A prefix match that must end on a component boundary: "/tmp/w" and "/tmp/w/a" are below
// "/tmp/w", but "/tmp/wx" is not.
bool Below(const char* path, const char* folder, size_t length) {
    return std::strncmp(path, folder, length) == 0 && (path[length] == '/' || path[length] == '\0');
}

void Note(int dirfd, const char* path) {
    // Before WatchWritesOutside nothing is noted. A null path is passed on to the real call
    // unnoted.
    if (!watching.load(std::memory_order_acquire) || path == nullptr) return;
    // getcwd and readlink may set errno. Restoring it means a real call that then succeeds leaves
    // errno as the caller had it.
    const int savedErrno = errno;
    char absolute[kPathSize];
    const bool known = Absolute(dirfd, path, absolute);
    // A path is noted when it cannot be made absolute, in which case it is kept as given, or when
    // it lies outside the folder, /dev and /proc.
    if (!known || !(Below(absolute, watched, watchedLength) || Below(absolute, "/dev", 4) ||
                    Below(absolute, "/proc", 5))) {
        // The count keeps growing past kSlots, which is why TakeWritesOutside caps it.
        const int slot = noted.fetch_add(1);
        if (slot < kSlots) {
            const char* text = known ? absolute : path;
            const size_t length = std::min(std::strlen(text), kSlotSize - 1);
            std::memcpy(slots[slot], text, length);
            slots[slot][length] = '\0';
            // Release pairs with the acquire in TakeWritesOutside, so the copied text is visible
            // before the slot reads as ready.
            slotReady[slot].store(true, std::memory_order_release);
        }
    }
    errno = savedErrno;
}

// Any create, truncate, append or write flag counts. O_RDONLY is zero, so plain reads pass
// unnoted. O_TMPFILE is compared as a whole because it contains the O_DIRECTORY bit, and a plain
// directory open must not match.
bool OpensForWriting(int flags) {
    return (flags & (O_WRONLY | O_RDWR | O_CREAT | O_TRUNC | O_APPEND)) != 0 ||
           (flags & O_TMPFILE) == O_TMPFILE;
}

// "r+" counts through its '+'. "r" and "rb" do not.
bool ModeWrites(const char* mode) {
    return mode != nullptr && (std::strchr(mode, 'w') || std::strchr(mode, 'a') || std::strchr(mode, '+'));
}

// The caller passes a mode argument only with O_CREAT or O_TMPFILE, so only then is it read.
// Otherwise 0 is passed on, and the real call ignores it.
mode_t ModeArgument(int flags, va_list arguments) {
    return (flags & O_CREAT) != 0 || (flags & O_TMPFILE) == O_TMPFILE ? va_arg(arguments, mode_t) : 0;
}

template <class Function>
Function Next(const char* name) {
    // RTLD_NEXT finds the next definition after this executable's own, which is the C library's.
    // Each replacement resolves it once, into a function-local static.
    return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
}

}  // namespace

namespace lf::test {

// A folder that cannot be resolved, such as one too long or an unreadable working directory,
// aborts the run. A relative folder counts from the working directory at this moment.
void WatchWritesOutside(const std::string& folder) {
    char absolute[kPathSize];
    if (!Absolute(AT_FDCWD, folder.c_str(), absolute)) std::abort();
    // Absolute's result always fits in kPathSize, so it fits in watched.
    std::strcpy(watched, absolute);
    watchedLength = std::strlen(watched);
    watching.store(true, std::memory_order_release);
}

std::vector<std::string> TakeWritesOutside() {
    // noted may exceed kSlots, so the count is capped before the slots are read.
    const int count = std::min(noted.load(), kSlots);
    std::vector<std::string> paths;
    for (int i = 0; i < count; ++i)
        if (slotReady[i].load(std::memory_order_acquire)) paths.emplace_back(slots[i]);
    // The slots are freed and the count is reset, so the next call returns only newer notes.
    for (int i = 0; i < count; ++i) slotReady[i].store(false);
    noted.store(0);
    return paths;
}

}  // namespace lf::test

extern "C" {

// The note comes before the real call, so a call that then fails is recorded too.
int open(const char* path, int flags, ...) {
    static const auto real = Next<int (*)(const char*, int, ...)>("open");
    va_list arguments;
    va_start(arguments, flags);
    const mode_t mode = ModeArgument(flags, arguments);
    va_end(arguments);
    if (OpensForWriting(flags)) Note(AT_FDCWD, path);
    return real(path, flags, mode);
}

int open64(const char* path, int flags, ...) {
    static const auto real = Next<int (*)(const char*, int, ...)>("open64");
    va_list arguments;
    va_start(arguments, flags);
    const mode_t mode = ModeArgument(flags, arguments);
    va_end(arguments);
    if (OpensForWriting(flags)) Note(AT_FDCWD, path);
    return real(path, flags, mode);
}

// A relative path is resolved against dirfd rather than the working directory.
int openat(int dirfd, const char* path, int flags, ...) {
    static const auto real = Next<int (*)(int, const char*, int, ...)>("openat");
    va_list arguments;
    va_start(arguments, flags);
    const mode_t mode = ModeArgument(flags, arguments);
    va_end(arguments);
    if (OpensForWriting(flags)) Note(dirfd, path);
    return real(dirfd, path, flags, mode);
}

int openat64(int dirfd, const char* path, int flags, ...) {
    static const auto real = Next<int (*)(int, const char*, int, ...)>("openat64");
    va_list arguments;
    va_start(arguments, flags);
    const mode_t mode = ModeArgument(flags, arguments);
    va_end(arguments);
    if (OpensForWriting(flags)) Note(dirfd, path);
    return real(dirfd, path, flags, mode);
}

// What libraries built with fortified headers call in place of open and openat.
int __open_2(const char* path, int flags) {
    static const auto real = Next<int (*)(const char*, int)>("__open_2");
    if (OpensForWriting(flags)) Note(AT_FDCWD, path);
    return real(path, flags);
}

int __open64_2(const char* path, int flags) {
    static const auto real = Next<int (*)(const char*, int)>("__open64_2");
    if (OpensForWriting(flags)) Note(AT_FDCWD, path);
    return real(path, flags);
}

int __openat_2(int dirfd, const char* path, int flags) {
    static const auto real = Next<int (*)(int, const char*, int)>("__openat_2");
    if (OpensForWriting(flags)) Note(dirfd, path);
    return real(dirfd, path, flags);
}

int __openat64_2(int dirfd, const char* path, int flags) {
    static const auto real = Next<int (*)(int, const char*, int)>("__openat64_2");
    if (OpensForWriting(flags)) Note(dirfd, path);
    return real(dirfd, path, flags);
}

// creat always creates or truncates, so it is noted whatever the mode.
int creat(const char* path, mode_t mode) {
    static const auto real = Next<int (*)(const char*, mode_t)>("creat");
    Note(AT_FDCWD, path);
    return real(path, mode);
}

int creat64(const char* path, mode_t mode) {
    static const auto real = Next<int (*)(const char*, mode_t)>("creat64");
    Note(AT_FDCWD, path);
    return real(path, mode);
}

FILE* fopen(const char* path, const char* mode) {
    static const auto real = Next<FILE* (*)(const char*, const char*)>("fopen");
    if (ModeWrites(mode)) Note(AT_FDCWD, path);
    return real(path, mode);
}

FILE* fopen64(const char* path, const char* mode) {
    static const auto real = Next<FILE* (*)(const char*, const char*)>("fopen64");
    if (ModeWrites(mode)) Note(AT_FDCWD, path);
    return real(path, mode);
}

// A null path, which reopens the same file under a new mode, is skipped inside Note.
FILE* freopen(const char* path, const char* mode, FILE* stream) {
    static const auto real = Next<FILE* (*)(const char*, const char*, FILE*)>("freopen");
    if (ModeWrites(mode)) Note(AT_FDCWD, path);
    return real(path, mode, stream);
}

// Both names are noted: the source disappears from its place and the target is written.
int rename(const char* from, const char* to) noexcept {
    static const auto real = Next<int (*)(const char*, const char*)>("rename");
    Note(AT_FDCWD, from);
    Note(AT_FDCWD, to);
    return real(from, to);
}

int renameat(int fromDir, const char* from, int toDir, const char* to) noexcept {
    static const auto real = Next<int (*)(int, const char*, int, const char*)>("renameat");
    Note(fromDir, from);
    Note(toDir, to);
    return real(fromDir, from, toDir, to);
}

int renameat2(int fromDir, const char* from, int toDir, const char* to, unsigned int flags) noexcept {
    static const auto real = Next<int (*)(int, const char*, int, const char*, unsigned int)>("renameat2");
    Note(fromDir, from);
    Note(toDir, to);
    return real(fromDir, from, toDir, to, flags);
}

int link(const char* from, const char* to) noexcept {
    static const auto real = Next<int (*)(const char*, const char*)>("link");
    // Only the new name is written. The existing file is left as it is.
    Note(AT_FDCWD, to);
    return real(from, to);
}

int linkat(int fromDir, const char* from, int toDir, const char* to, int flags) noexcept {
    static const auto real = Next<int (*)(int, const char*, int, const char*, int)>("linkat");
    Note(toDir, to);
    return real(fromDir, from, toDir, to, flags);
}

int symlink(const char* target, const char* path) noexcept {
    static const auto real = Next<int (*)(const char*, const char*)>("symlink");
    // The path of the link itself is noted. The target text is only stored in the link.
    Note(AT_FDCWD, path);
    return real(target, path);
}

int unlink(const char* path) noexcept {
    static const auto real = Next<int (*)(const char*)>("unlink");
    Note(AT_FDCWD, path);
    return real(path);
}

int unlinkat(int dirfd, const char* path, int flags) noexcept {
    static const auto real = Next<int (*)(int, const char*, int)>("unlinkat");
    Note(dirfd, path);
    return real(dirfd, path, flags);
}

int remove(const char* path) noexcept {
    static const auto real = Next<int (*)(const char*)>("remove");
    Note(AT_FDCWD, path);
    return real(path);
}

int rmdir(const char* path) noexcept {
    static const auto real = Next<int (*)(const char*)>("rmdir");
    Note(AT_FDCWD, path);
    return real(path);
}

int mkdir(const char* path, mode_t mode) noexcept {
    static const auto real = Next<int (*)(const char*, mode_t)>("mkdir");
    Note(AT_FDCWD, path);
    return real(path, mode);
}

int mkdirat(int dirfd, const char* path, mode_t mode) noexcept {
    static const auto real = Next<int (*)(int, const char*, mode_t)>("mkdirat");
    Note(dirfd, path);
    return real(dirfd, path, mode);
}

int truncate(const char* path, off_t length) noexcept {
    static const auto real = Next<int (*)(const char*, off_t)>("truncate");
    Note(AT_FDCWD, path);
    return real(path, length);
}

// The C library makes these files with its own internal calls, which the replacements above
// never see.
int mkstemp(char* pattern) {
    static const auto real = Next<int (*)(char*)>("mkstemp");
    // The note is taken before the real call fills in the template's placeholders. The folder part
    // is unchanged by that, so the inside-or-outside check still holds.
    Note(AT_FDCWD, pattern);
    return real(pattern);
}

int mkostemp(char* pattern, int flags) {
    static const auto real = Next<int (*)(char*, int)>("mkostemp");
    Note(AT_FDCWD, pattern);
    return real(pattern, flags);
}

int mkstemps(char* pattern, int suffixLength) {
    static const auto real = Next<int (*)(char*, int)>("mkstemps");
    Note(AT_FDCWD, pattern);
    return real(pattern, suffixLength);
}

char* mkdtemp(char* pattern) noexcept {
    static const auto real = Next<char* (*)(char*)>("mkdtemp");
    Note(AT_FDCWD, pattern);
    return real(pattern);
}

FILE* tmpfile() {
    static const auto real = Next<FILE* (*)()>("tmpfile");
    // Made nameless in the system's temporary folder, whatever TMPDIR says.
    Note(AT_FDCWD, P_tmpdir "/(tmpfile)");
    return real();
}

}  // extern "C"
