// The private scheduler: its configuration, a backend that keeps jobs as files, start and stop.
#include "support/PrivateCups.h"

#include <signal.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>

namespace lf::test {
namespace fs = std::filesystem;

namespace {

// The system folder of CUPS helpers; every entry except its backend folder is linked into the
// private ServerBin, so the only backend the private scheduler offers is keep.
constexpr const char* kSystemServerBin = "/usr/lib/cups";

// The backend runs as lp: it writes the job beside a title file, then renames it into place so
// a reader never sees half a job.
constexpr const char* kKeepBackend = R"(#!/bin/sh
[ $# -eq 0 ] && { echo 'direct keep "Unknown" "Keeps each job as a file"'; exit 0; }
dir=${DEVICE_URI#keep:}
printf '%s' "$3" > "$dir/.job-$1.title" && mv "$dir/.job-$1.title" "$dir/job-$1.title" || exit 1
if [ -n "$6" ]; then cat "$6"; else cat; fi > "$dir/.job-$1" && mv "$dir/.job-$1" "$dir/job-$1.doc"
)";

// Creates or overwrites the file; a file that cannot be opened is not reported.
void WriteFile(const fs::path& path, const std::string& text) { std::ofstream(path) << text; }

// Reads the file as raw bytes; a missing file gives an empty string, which callers then use as an
// empty title or an empty log.
std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// lpstat -r asks the scheduler named by CUPS_SERVER whether it runs; it counts as reachable only
// when that succeeds and the socket file exists as well.
bool Reachable(const fs::path& socket) {
    bool ok = false;
    RunCommand("lpstat -r", &ok);
    return ok && fs::exists(socket);
}

}  // namespace

// Wraps the argument in single quotes and turns each embedded quote into '\'' (close, escaped
// quote, reopen): it's becomes 'it'\''s'. An empty argument becomes '', so it still reaches the
// command as one word.
std::string ShellQuoted(const std::string& argument) {
    std::string quoted = "'";
    for (char c : argument) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

// Adds 2>&1 so error messages land in the returned text; ok is false when popen fails or the
// command does not exit with 0.
std::string RunCommand(const std::string& commandLine, bool* ok) {
    std::string output;
    FILE* pipe = popen((commandLine + " 2>&1").c_str(), "r");
    if (!pipe) {
        if (ok) *ok = false;
        return output;
    }
    char buffer[4096];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) output.append(buffer, n);
    const int status = pclose(pipe);
    // WIFEXITED is false for a command ended by a signal, so that counts as a failure too.
    if (ok) *ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return output;
}

// CUPS_SERVER is saved before anything can fail, so the destructor restores it however far the
// start got.
PrivateCups::PrivateCups() {
    if (const char* server = std::getenv("CUPS_SERVER")) {
        hadServer_ = true;
        previousServer_ = server;
    }
    if (!fs::exists("/usr/sbin/cupsd")) {
        why_ = "cupsd is not installed (scripts/setup installs cups-daemon)";
        return;
    }
    // mkdtemp replaces the trailing XXXXXX in place, which is why the pattern is a writable string
    // and not a temporary.
    std::string pattern = (fs::temp_directory_path() / "lumaforge-cups-XXXXXX").string();
    if (!mkdtemp(pattern.data())) {
        why_ = "no temporary folder for cupsd";
        return;
    }
    folder_ = pattern;
    // cupsd runs the backend as lp, which must reach the folder and write the jobs.
    chmod(folder_.c_str(), 0755);
    // cupsd-files.conf below points ServerBin, RequestRoot, CacheDir, StateDir and the logs at
    // these folders; out receives the kept jobs.
    for (const char* sub : {"bin", "bin/backend", "spool", "cache", "state", "log", "out"})
        fs::create_directories(folder_ / sub);
    // World-writable because the backend runs as lp and writes the job files into out.
    chmod((folder_ / "out").c_str(), 0777);
    std::error_code error;
    // The error_code overloads make a missing system folder or an existing link be skipped instead
    // of throwing.
    for (const fs::directory_entry& entry : fs::directory_iterator(kSystemServerBin, error))
        if (entry.path().filename() != "backend")
            fs::create_symlink(entry.path(), folder_ / "bin" / entry.path().filename(), error);
    // keep is the scheme of the device URI that AddQueue gives every queue, so every queue's jobs
    // go through this script.
    const fs::path backend = folder_ / "bin/backend/keep";
    WriteFile(backend, kKeepBackend);
    chmod(backend.c_str(), 0755);

    // cupsd listens only on this socket in the folder, which becomes CUPS_SERVER once the child is
    // started.
    const fs::path socket = folder_ / "sock";
    // Every location allows all, and the refuse-jobs policy, used by RefuseJobs, lets only one
    // named user create or print jobs while leaving every other operation open.
    WriteFile(folder_ / "cupsd.conf", "Listen " + socket.string() +
                                          "\nLogLevel warn\n"
                                          "<Location />\nOrder allow,deny\nAllow all\n</Location>\n"
                                          "<Location /admin>\nOrder allow,deny\nAllow all\n</Location>\n"
                                          // For a queue that may be looked at but takes no job.
                                          "<Policy refuse-jobs>\n<Limit Create-Job Print-Job>\n"
                                          "AuthType Default\nRequire user lumaforge-nobody\n</Limit>\n"
                                          "<Limit All>\nOrder deny,allow\n</Limit>\n</Policy>\n");
    // Every writable path handed to cupsd lies inside the folder; only DataDir stays the system
    // one.
    WriteFile(folder_ / "cups-files.conf",
              "ServerRoot " + folder_.string() + "\nServerBin " + (folder_ / "bin").string() +
                  "\nRequestRoot " + (folder_ / "spool").string() + "\nCacheDir " +
                  (folder_ / "cache").string() + "\nStateDir " + (folder_ / "state").string() +
                  "\nErrorLog " + (folder_ / "log/error_log").string() + "\nAccessLog " +
                  (folder_ / "log/access_log").string() + "\nPageLog " + (folder_ / "log/page_log").string() +
                  "\nDataDir /usr/share/cups\n");

    const std::string conf = (folder_ / "cupsd.conf").string();
    const std::string files = (folder_ / "cups-files.conf").string();
    // Taken before fork so the child can tell whether its parent died before the death signal was
    // armed.
    const pid_t parent = getpid();
    const pid_t pid = fork();
    if (pid < 0) {
        why_ = "cannot start cupsd";
        return;
    }
    if (pid == 0) {
        // Dies with the test: a crashed or killed test leaves no scheduler behind.
        prctl(PR_SET_PDEATHSIG, SIGTERM);
        // A parent gone between fork and prctl would never send the death signal, so the child
        // quits at once.
        if (getppid() != parent) _exit(1);
        // -f keeps cupsd in the foreground, so this child is the scheduler itself and pid_ can
        // stop and reap it; -c and -s name the two files written above.
        execl("/usr/sbin/cupsd", "cupsd", "-f", "-c", conf.c_str(), "-s", files.c_str(),
              static_cast<char*>(nullptr));
        // Reached only when execl fails; the parent then sees an early exit and reports the error
        // log.
        _exit(127);
    }
    pid_ = pid;
    // Set before polling, because Reachable and every later Tool call reach the scheduler through
    // it.
    setenv("CUPS_SERVER", socket.c_str(), 1);
    // Up to 100 tries 100 ms apart, about 10 s, ending early when the scheduler answers.
    for (int i = 0; i < 100 && !Reachable(socket); ++i) {
        int status = 0;
        // The child already exited: it is reaped here, pid_ reset so Running() is false, and the
        // error log explains why.
        if (waitpid(pid_, &status, WNOHANG) == pid_) {
            pid_ = -1;
            why_ = "cupsd stopped at start: " + ReadFile(folder_ / "log/error_log");
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    if (!Reachable(socket)) {
        Stop();
        why_ = "cupsd did not answer within 10 s: " + ReadFile(folder_ / "log/error_log");
    }
}

// Stop before restoring the environment and removing the folder, so the scheduler no longer writes
// into it; removal errors are ignored.
PrivateCups::~PrivateCups() {
    Stop();
    if (hadServer_)
        setenv("CUPS_SERVER", previousServer_.c_str(), 1);
    else
        unsetenv("CUPS_SERVER");
    std::error_code error;
    if (!folder_.empty()) fs::remove_all(folder_, error);
}

// SIGTERM, then up to 50 polls 100 ms apart (about 5 s) before SIGKILL and a blocking wait; pid_
// becomes -1, so later calls return at once and Running() is false.
void PrivateCups::Stop() {
    if (pid_ <= 0) return;
    kill(pid_, SIGTERM);
    for (int i = 0; i < 50; ++i) {
        if (waitpid(pid_, nullptr, WNOHANG) == pid_) {
            pid_ = -1;
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
    pid_ = -1;
}

// Each argument is quoted, so names with spaces or quotes reach the tool unchanged; it inherits
// CUPS_SERVER and so talks to this scheduler.
std::string PrivateCups::Tool(const std::vector<std::string>& arguments, bool* ok) const {
    std::string line;
    for (const std::string& argument : arguments) line += ShellQuoted(argument) + " ";
    return RunCommand(line, ok);
}

void PrivateCups::Reset() {
    // lpstat -e prints one queue name per line; empty lines are skipped. Afterwards every file in
    // out is removed, including half-written hidden ones.
    std::istringstream queues(Tool({"lpstat", "-e"}));
    for (std::string queue; std::getline(queues, queue);)
        if (!queue.empty()) Tool({"lpadmin", "-x", queue});
    std::error_code error;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder_ / "out", error))
        fs::remove(entry.path(), error);
}

void PrivateCups::AddQueue(const std::string& name, bool makeDefault, const std::string& description) {
    // -E enables the queue and makes it accept jobs; the backend strips keep: from DEVICE_URI to
    // find the out folder.
    std::vector<std::string> arguments{"lpadmin", "-p", name,
                                       "-E",      "-v", "keep:" + (folder_ / "out").string()};
    if (description.empty()) {
        arguments.insert(arguments.end(), {"-m", "raw"});
    } else {
        // The PPD text is written into the folder under the queue's name so lpadmin -P can read it
        // from a file.
        const fs::path ppd = folder_ / (name + ".ppd");
        WriteFile(ppd, description);
        arguments.insert(arguments.end(), {"-P", ppd.string()});
    }
    Tool(arguments);
    // The default is set in a second call, once the queue exists.
    if (makeDefault) Tool({"lpadmin", "-d", name});
}

void PrivateCups::RefuseJobs(const std::string& name) {
    Tool({"lpadmin", "-p", name, "-o", "printer-op-policy=refuse-jobs"});
}

std::vector<PrivateCups::Job> PrivateCups::Jobs() const {
    std::vector<std::pair<int, Job>> numbered;
    std::error_code error;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder_ / "out", error)) {
        const std::string name = entry.path().filename().string();
        // Only job-<n>.doc counts; the backend creates it by rename after the title, so a listed
        // job is whole and its title file is already in place.
        if (name.rfind("job-", 0) != 0 || entry.path().extension() != ".doc") continue;
        fs::path title = entry.path();
        title.replace_extension(".title");
        // atoi stops at the dot: job-12.doc gives 12.
        numbered.push_back({std::atoi(name.c_str() + 4), Job{entry.path(), ReadFile(title)}});
    }
    // Sorted by number, so job-10 follows job-9 whatever order the folder lists them in.
    std::sort(numbered.begin(), numbered.end(),
              [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<Job> jobs;
    for (auto& [number, job] : numbered) jobs.push_back(std::move(job));
    return jobs;
}

std::vector<PrivateCups::Job> PrivateCups::WaitForJobs(size_t count,
                                                       std::chrono::milliseconds timeout) const {
    // Polls every 50 ms; the result can hold fewer than count jobs when time runs out, or more
    // than count.
    const auto end = std::chrono::steady_clock::now() + timeout;
    std::vector<Job> jobs = Jobs();
    while (jobs.size() < count && std::chrono::steady_clock::now() < end) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        jobs = Jobs();
    }
    return jobs;
}

}  // namespace lf::test
