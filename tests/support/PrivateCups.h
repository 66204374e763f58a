// A private CUPS scheduler for print tests and benchmarks: cupsd started in a temporary folder
// with its own socket, which CUPS_SERVER points at for as long as the object lives, so the
// machine's own CUPS is never touched. Its queues keep every job as a file in the folder.
// The scheduler is stopped when the object goes, and also when this process dies.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

namespace lf::test {

class PrivateCups {
public:
    // Starts the scheduler; when it cannot start, Running() is false and Why() says why.
    PrivateCups();
    ~PrivateCups();
    PrivateCups(const PrivateCups&) = delete;
    PrivateCups& operator=(const PrivateCups&) = delete;

    bool Running() const { return pid_ > 0; }
    const std::string& Why() const { return why_; }

    // Runs one of CUPS's command-line tools (lpadmin, cupsdisable, cupsreject, ...) against this
    // scheduler; returns its output, and false in ok when it failed.
    std::string Tool(const std::vector<std::string>& arguments, bool* ok = nullptr) const;
    // Removes every queue and every kept job.
    void Reset();
    // A queue that keeps its jobs here, ready and accepting; the default one when asked. Without a
    // description (the text of a PPD file) it is a raw queue that tells nothing of its sheet.
    void AddQueue(const std::string& name, bool makeDefault, const std::string& description = {});
    // The queue answers questions about itself and says it accepts jobs, but refuses to create one.
    void RefuseJobs(const std::string& name);

    struct Job {
        std::filesystem::path document;  // the file the queue received
        std::string title;
    };
    // The jobs kept so far, oldest first.
    std::vector<Job> Jobs() const;
    // Waits until at least `count` jobs are kept, or the time is up; returns the jobs kept.
    std::vector<Job> WaitForJobs(size_t count, std::chrono::milliseconds timeout) const;

    const std::filesystem::path& Folder() const { return folder_; }

private:
    void Stop();

    std::filesystem::path folder_;
    std::string previousServer_;
    bool hadServer_ = false;
    pid_t pid_ = -1;
    std::string why_;
};

// The output of a shell command line (stderr included); ok tells whether it exited with 0.
std::string RunCommand(const std::string& commandLine, bool* ok = nullptr);
// The argument quoted for the shell.
std::string ShellQuoted(const std::string& argument);

}  // namespace lf::test
