// What a random run leaves behind when it goes wrong: its seed and last actions, printed for a
// failed check, for a hang (with where the event loop's thread is stuck) and for a crash or a
// sanitizer's report.
#pragma once

#include <pthread.h>
#include <signal.h>

#include <QtGlobal>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace lf::test {

// The actions of the run, each a line that grows as its results come in; the last 50 are kept.
class ActionLog {
public:
    static constexpr size_t kKept = 50;

    // verbose: every line is printed as it is written, too. keepAll: every line is kept for All().
    void Reset(const std::string& header, bool verbose, bool keepAll);
    void Begin(int index, const std::string& text);
    void Append(int index, const std::string& text);
    // The header and the last actions.
    std::string Recent() const;
    // Every action of the run, when kept.
    std::string All() const;
    // For a process that is dying: no lock, no allocation.
    void WriteRecent(int fd) const;

private:
    struct Entry {
        int index;
        std::string text;
    };
    static void AppendTo(std::deque<Entry>& entries, int index, const std::string& text);

    mutable std::mutex mutex_;
    std::string header_;
    std::deque<Entry> recent_;
    std::deque<Entry> all_;
    bool verbose_ = false;
    bool keepAll_ = false;
    int printing_ = 0;
};

// The run's log, which the reports below print.
ActionLog& TheActionLog();

// Prints the seed and the last actions when the process dies: through the sanitizers' own report
// where they run (with GCC the address and undefined-behaviour sanitizers are separate runtimes,
// each told), else from the fatal signals.
class CrashReport {
public:
    CrashReport();
    ~CrashReport();

private:
    using DeathCallbackSetter = void (*)(void (*)(void));
    std::vector<DeathCallbackSetter> setters_;
    std::vector<std::pair<int, struct sigaction>> previous_;
};

// Aborts the process when one action takes longer than the limit: the event loop no longer
// answers, and nothing but the report (and where the thread is stuck) can be done.
class Watchdog {
public:
    explicit Watchdog(double seconds);
    ~Watchdog();
    // The action under way has made progress (begun or ended).
    void Beat();
    // The longest time between two beats so far, in seconds.
    double LongestGap() const {
        return std::chrono::duration<double>(Clock::duration(longest_.load())).count();
    }

private:
    using Clock = std::chrono::steady_clock;
    void Watch();

    std::chrono::duration<double> limit_;
    pthread_t looper_;
    struct sigaction previous_ {};
    std::atomic<Clock::rep> last_{0};
    std::atomic<Clock::rep> longest_{0};
    std::mutex mutex_;
    std::condition_variable wake_;
    bool stop_ = false;
    std::thread thread_;
};

// QTest warns of every click a widget does not take (a label, a disabled window), and the
// offscreen platform of every raise and grab it cannot do; a random user makes thousands of those.
class QuietUnacceptedInput {
public:
    QuietUnacceptedInput();
    ~QuietUnacceptedInput();

private:
    static void Handler(QtMsgType type, const QMessageLogContext& context, const QString& message);
    static inline QtMessageHandler previous_ = nullptr;
};

}  // namespace lf::test
