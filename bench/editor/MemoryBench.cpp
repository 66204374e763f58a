// Peak resident memory of the editor and of the batch tool, one process per case, at 24 and at 268
// megapixels, set beside the empty editor's and the batch tool's own memory. The peak is what the
// kernel reports for the finished process (wait4), as /usr/bin/time -v reports "Maximum resident
// set size". The editor runs on the offscreen platform unless the environment names another
// (under Xvfb: QT_QPA_PLATFORM=xcb).
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QThread>
#include <QWindow>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "EditorScreen.h"
#include "Photo.h"
#include "app/Forms.h"
#include "app/Main.h"
#include "platform/BmpCodec.h"
#include "platform/Dialogs.h"
#include "platform/JpegCodec.h"

namespace {

namespace fs = std::filesystem;

// ---- In the child processes ----

// The pictures the cases open: the 24-megapixel photo and one of the largest size the limits
// allow (16384 × 16384, 268 megapixels), as BMP and JPEG, and a 1 × 1 picture.
int MakePictures(const fs::path& folder) {
    lf::SaveBmpFile(lf::bench::Photo(), (folder / "photo.bmp").string());
    lf::SaveJpegFile(lf::bench::Photo(), (folder / "photo.jpg").string());
    lf::SaveBmpFile(lf::Bitmap(1, 1), (folder / "tiny.bmp").string());
    const lf::Bitmap largest = lf::bench::MakePhoto(16384, 16384);
    lf::SaveBmpFile(largest, (folder / "largest.bmp").string());
    lf::SaveJpegFile(largest, (folder / "largest.jpg").string());
    return 0;
}

// The boxes of a scripted run: the save dialog is answered with the given name, the rest is
// printed; an error ends the run with status 1.
class ScriptedDialogs final : public lf::Dialogs {
public:
    explicit ScriptedDialogs(std::string saveName) : saveName_(std::move(saveName)) {}
    void Information(const std::string& text) override { std::cerr << text << '\n'; }
    bool Confirm(const std::string&) override { return true; }
    void ErrorBox(const std::string& text) override {
        std::cerr << "error: " << text << '\n';
        std::exit(1);
    }
    void MessageBox(const std::string&, const std::string& text, Icon) override { std::cerr << text << '\n'; }
    std::optional<std::string> OpenFileName(const std::string&, const std::string&) override { return {}; }
    std::optional<std::string> SaveFileName(const std::string&, const std::string&) override {
        return saveName_;
    }

private:
    std::string saveName_;
};

void Settle() {
    for (int i = 0; i < 5; ++i) QApplication::processEvents();
}

// The editor as the program entry starts it, with FILE (or nothing) on its command line; then
// each menu item named, triggered and the window repainted. "SaveasMenu" saves as SAVE.
int RunEditor(int argc, char** argv) {
    const std::string file = argv[2], save = argv[3];
    const QString screen = lf::bench::UseEditorScreen();
    QApplication application(argc, argv);
    if (!screen.isEmpty()) QFile::remove(screen);
    ScriptedDialogs dialogs(save);
    lf::InstallDialogs(&dialogs);
    lf::CreateForms(file.empty() ? QStringList() : QStringList{QString::fromStdString(file)});
    lf::MainForm->move(0, 0);
    lf::MainForm->show();
    for (int i = 0; i < 500 && !lf::MainForm->windowHandle()->isExposed(); ++i) {
        QApplication::processEvents();
        QThread::msleep(10);
    }
    Settle();
    for (int i = 4; i < argc; ++i) {
        QAction* item = lf::MainForm->Action(argv[i]);
        if (item == nullptr || !item->isEnabled()) {
            std::cerr << argv[i] << " cannot be chosen\n";
            return 1;
        }
        item->trigger();
        Settle();
    }
    lf::DestroyForms();
    lf::InstallDialogs(nullptr);
    return 0;
}

// ---- In the measuring process, which itself stays small ----

// Runs the program with its arguments in a process of its own; the process's peak resident
// memory in megabytes, or nothing when it failed.
std::optional<double> PeakOf(const std::vector<std::string>& command) {
    std::vector<char*> args;
    for (const std::string& a : command) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    const pid_t child = ::fork();
    if (child == 0) {
        ::execv(args[0], args.data());
        ::_exit(127);
    }
    int status = 0;
    struct rusage usage {};
    if (child < 0 || ::wait4(child, &status, 0, &usage) != child || !WIFEXITED(status) ||
        WEXITSTATUS(status) != 0)
        return std::nullopt;
    return static_cast<double>(usage.ru_maxrss) * 1024 / 1e6;
}

struct Case {
    std::string what;
    std::vector<std::string> command;
    double pictureMB;    // 0: a baseline
    bool editor;         // measured beyond the empty editor, or beyond the batch tool's own
    const char* target;  // at most this many pictures beyond the baseline
};

}  // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::string(argv[1]) == "--make-pictures") return MakePictures(argv[2]);
    if (argc >= 4 && std::string(argv[1]) == "--editor") return RunEditor(argc, argv);

    const std::string self = fs::canonical("/proc/self/exe").string();
    const std::string batch = LUMAFORGE_BATCH;
    const fs::path folder = fs::temp_directory_path() / ("lumaforge-memory-" + std::to_string(::getpid()));
    fs::create_directories(folder);
    struct Remove {
        fs::path folder;
        ~Remove() { fs::remove_all(folder); }
    } remove{folder};
    std::cout << "Making the pictures in " << folder << " ..." << std::endl;
    if (!PeakOf({self, "--make-pictures", folder.string()})) {
        std::cerr << "could not make the pictures\n";
        return 1;
    }
    const auto in = [&](const char* name) { return (folder / name).string(); };
    const std::string out = in("out.bmp"), outJpeg = in("out.jpg");
    const double photoMB = lf::bench::kPhotoWidth * 3.0 * lf::bench::kPhotoHeight / 1e6;
    const double largestMB = 16384 * 3.0 * 16384 / 1e6;

    std::vector<Case> cases = {
        {"editor, empty", {self, "--editor", "", out}, 0, true, ""},
        {"batch tool on a 1 x 1 picture", {batch, in("tiny.bmp"), out}, 0, false, ""},
    };
    for (const auto& [size, name, mb] :
         {std::tuple{"24 MP", "photo", photoMB}, std::tuple{"268 MP", "largest", largestMB}}) {
        const std::string bmp = in((std::string(name) + ".bmp").c_str()),
                          jpeg = in((std::string(name) + ".jpg").c_str());
        const std::string s = size;
        cases.push_back({"editor " + s + ": open", {self, "--editor", bmp, out}, mb, true, ""});
        cases.push_back({"editor " + s + ": open, Inverti > Tutto",
                         {self, "--editor", bmp, out, "InvertAllmenu"},
                         mb,
                         true,
                         "2.1"});
        cases.push_back({"editor " + s + ": open, invert, undo, save",
                         {self, "--editor", bmp, out, "InvertAllmenu", "UndoMenu", "SaveasMenu"},
                         mb,
                         true,
                         "2.1"});
        cases.push_back({"batch " + s + ": BMP open and save", {batch, bmp, out}, mb, false, "1.05"});
        cases.push_back({"batch " + s + ": JPEG open and save", {batch, jpeg, outJpeg}, mb, false, "1.05"});
        cases.push_back({"batch " + s + ": invert", {batch, bmp, out, "InvertAllmenu"}, mb, false, "2.05"});
        cases.push_back({"batch " + s + ": quarter turn", {batch, bmp, out, "RightMenu"}, mb, false, "2.05"});
        cases.push_back(
            {"batch " + s + ": mean 11 x 11", {batch, bmp, out, "MeanvalueMenu"}, mb, false, "3.05"});
    }

    double emptyEditor = 0, ownBatch = 0;
    std::printf("%-50s %10s %12s %10s %8s\n", "case", "peak MB", "beyond MB", "pictures", "target");
    for (const Case& c : cases) {
        const std::optional<double> peak = PeakOf(c.command);
        if (!peak) {
            std::printf("%-50s failed\n", c.what.c_str());
            continue;
        }
        if (c.pictureMB == 0) {
            (c.editor ? emptyEditor : ownBatch) = *peak;
            std::printf("%-50s %10.1f\n", c.what.c_str(), *peak);
            continue;
        }
        const double beyond = *peak - (c.editor ? emptyEditor : ownBatch);
        std::printf("%-50s %10.1f %12.1f %10.3f %8s\n", c.what.c_str(), *peak, beyond, beyond / c.pictureMB,
                    *c.target ? (std::string("<= ") + c.target).c_str() : "");
        std::fflush(stdout);
    }
    return 0;
}
