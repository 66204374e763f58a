// The run's log and the reports of a failure, a hang and a crash.
#include "RunReport.h"

#include <dlfcn.h>
#include <execinfo.h>
#include <link.h>
#include <unistd.h>

#include <QString>
#include <cstdio>
#include <cstdlib>

namespace lf::test {
namespace {

// The one log that the run writes to and that the crash and hang reports read.
ActionLog actionLog;
// Set by whichever of a crash report or a hang report comes first, so that only one of them
// writes; each CrashReport clears it again.
std::atomic<bool> reported{false};

// Loops because write may take fewer bytes than asked, and gives up quietly on an error or a zero
// write, since it also runs while the process is dying and nothing more can be done then.
void Write(int fd, const std::string& text) {
    size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n <= 0) return;
        done += size_t(n);
    }
}

// Only the first caller writes, and it writes straight to descriptor 2 rather than through stdio.
void ReportDying() {
    if (!reported.exchange(true)) actionLog.WriteRecent(2);
}

// Once the report is out, the default action is restored and the signal is raised again, so the
// process still dies of the same signal.
void OnFatalSignal(int signal) {
    ReportDying();
    ::signal(signal, SIG_DFL);
    ::raise(signal);
}

// Runs on the thread that gets SIGUSR2, which the watchdog sends to the event loop's thread; at
// most 64 frames are printed.
void PrintStack(int) {
    Write(2, "\nwhere the event loop's thread is stuck:\n");
    void* frames[64];
    backtrace_symbols_fd(frames, backtrace(frames, 64), 2);
}

}  // namespace

ActionLog& TheActionLog() { return actionLog; }

void ActionLog::Reset(const std::string& header, bool verbose, bool keepAll) {
    std::lock_guard<std::mutex> lock(mutex_);
    header_ = header;
    verbose_ = verbose;
    keepAll_ = keepAll;
    recent_.clear();
    all_.clear();
}

// recent_ keeps only the newest kKept entries and drops the oldest; all_ grows only when the
// settings keep every action.
void ActionLog::Begin(int index, const std::string& text) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (verbose_) std::printf("\n%s", text.c_str());
    printing_ = index;
    recent_.push_back({index, text});
    if (recent_.size() > kKept) recent_.pop_front();
    if (keepAll_) all_.push_back({index, text});
}

// Searches from the newest entry. Text for an index that is no longer in the list is dropped.
void ActionLog::AppendTo(std::deque<Entry>& entries, int index, const std::string& text) {
    for (auto it = entries.rbegin(); it != entries.rend(); ++it)
        if (it->index == index) {
            it->text += text;
            return;
        }
}

void ActionLog::Append(int index, const std::string& text) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (verbose_) {
        // An action that went on while others ran inside it (the scan command) is named again.
        if (index != printing_) std::printf("\n#%d (goes on)", index);
        printing_ = index;
        std::fputs(text.c_str(), stdout);
    }
    // Each list gets its own copy, because recent_ may already have lost the entry that all_ still
    // holds.
    AppendTo(recent_, index, text);
    if (keepAll_) AppendTo(all_, index, text);
}

// Takes the lock because the watchdog's thread calls it while the event loop may still be logging.
std::string ActionLog::Recent() const {
    std::lock_guard<std::mutex> lock(mutex_);
    std::string text = header_ + "\nthe last actions:\n";
    for (const Entry& e : recent_) text += e.text + "\n";
    return text;
}

std::string ActionLog::All() const {
    std::lock_guard<std::mutex> lock(mutex_);
    std::string text;
    for (const Entry& e : all_) text += e.text + "\n";
    return text;
}

// Takes no lock and writes only with write, so it can run from a dying thread even if that thread
// holds mutex_.
void ActionLog::WriteRecent(int fd) const {
    Write(fd, "\n");
    Write(fd, header_);
    Write(fd, "\nthe last actions:\n");
    for (const Entry& e : recent_) {
        Write(fd, e.text);
        Write(fd, "\n");
    }
}

// When a sanitizer runtime is loaded, its death callback gives the report and the signals are left
// to it; otherwise handlers are put on the fatal signals.
CrashReport::CrashReport() {
    reported = false;
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void* data) {
            const std::string name = info->dlpi_name ? info->dlpi_name : "";
            if (name.find("libasan") == std::string::npos && name.find("libubsan") == std::string::npos)
                return 0;
            // RTLD_NOLOAD only finds a library that is already loaded, and dlclose gives back the
            // extra reference.
            if (void* library = dlopen(name.c_str(), RTLD_NOW | RTLD_NOLOAD)) {
                if (void* setter = dlsym(library, "__sanitizer_set_death_callback"))
                    static_cast<std::vector<DeathCallbackSetter>*>(data)->push_back(
                        reinterpret_cast<DeathCallbackSetter>(setter));
                dlclose(library);
            }
            return 0;
        },
        &setters_);
    if (!setters_.empty()) {
        for (DeathCallbackSetter set : setters_) set(ReportDying);
        return;
    }
    for (int s : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT}) {
        struct sigaction action {};
        action.sa_handler = OnFatalSignal;
        sigemptyset(&action.sa_mask);
        struct sigaction old {};
        sigaction(s, &action, &old);
        previous_.push_back({s, old});
    }
}

// Takes away the death callbacks and puts back the signal handlers that were there before.
CrashReport::~CrashReport() {
    for (DeathCallbackSetter set : setters_) set(nullptr);
    for (auto& [s, old] : previous_) sigaction(s, &old, nullptr);
}

// The constructing thread is taken to be the event loop's thread. The first beat is counted from
// now.
Watchdog::Watchdog(double seconds) : limit_(std::chrono::duration<double>(seconds)), looper_(pthread_self()) {
    last_.store(Clock::now().time_since_epoch().count());
    struct sigaction action {};
    action.sa_handler = PrintStack;
    sigemptyset(&action.sa_mask);
    sigaction(SIGUSR2, &action, &previous_);
    thread_ = std::thread([this] { Watch(); });
}

Watchdog::~Watchdog() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stop_ = true;
    }
    wake_.notify_all();
    thread_.join();
    sigaction(SIGUSR2, &previous_, nullptr);
}

void Watchdog::Beat() {
    const Clock::rep now = Clock::now().time_since_epoch().count();
    const Clock::rep last = last_.exchange(now);
    // longest_ keeps the widest gap seen between two beats.
    if (last != 0 && now - last > longest_.load()) longest_.store(now - last);
}

// Checks every 200 ms until stopped. With a limit of 10 s, a check made 10.1 s after the last beat
// reports and then aborts.
void Watchdog::Watch() {
    std::unique_lock<std::mutex> lock(mutex_);
    while (!wake_.wait_for(lock, std::chrono::milliseconds(200), [this] { return stop_; })) {
        const Clock::time_point last{Clock::duration(last_.load())};
        if (Clock::now() - last < limit_) continue;
        if (!reported.exchange(true)) {
            std::fprintf(stderr, "\nrandom user: an action has not finished after %.0f s\n%s", limit_.count(),
                         actionLog.Recent().c_str());
            std::fflush(stderr);
            // The event loop's thread prints its own stack.
            pthread_kill(looper_, SIGUSR2);
            // Gives the signalled thread a second to print its stack before the abort.
            std::this_thread::sleep_for(std::chrono::seconds(1));
        }
        std::abort();
    }
}

QuietUnacceptedInput::QuietUnacceptedInput() { previous_ = qInstallMessageHandler(Handler); }
QuietUnacceptedInput::~QuietUnacceptedInput() { qInstallMessageHandler(previous_); }

void QuietUnacceptedInput::Handler(QtMsgType type, const QMessageLogContext& context,
                                   const QString& message) {
    // Drops these two messages and passes every other one on to the handler that was there before.
    if (message.contains("not accepted by receiving widget") ||
        message.startsWith("This plugin does not support"))
        return;
    if (previous_) previous_(type, context, message);
}

}  // namespace lf::test
