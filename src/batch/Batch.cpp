// lumaforge-batch: argument parsing, the window-less dialogs, and the run.
#include "batch/Batch.h"

#include <algorithm>
#include <functional>
#include <optional>
#include <string>

#include "commands/Commands.h"
#include "customfilter/CustomFilter.h"
#include "customfilter/FilterFile.h"
#include "document/Document.h"
#include "document/PictureFiles.h"
#include "document/Selection.h"
#include "filters/Feather.h"
#include "filters/Geometry.h"
#include "filters/Statistics.h"
#include "platform/CommandGuard.h"
#include "platform/Dialogs.h"
#include "platform/Errors.h"
#include "platform/Numbers.h"

namespace lf {
namespace {

// Box texts use CR LF between lines; a terminal wants LF.
std::string TerminalText(const std::string& text) {
    // Each CR directly before an LF is dropped, and a lone CR is kept. For example, "a\r\nb"
    // becomes "a\nb".
    std::string lines;
    lines.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i)
        if (!(text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')) lines.push_back(text[i]);
    return lines;
}

// The boxes of a run without windows: information goes to standard error and the run goes
// on; the error box's text goes to standard error and ends the run.
class BatchDialogs final : public Dialogs {
public:
    explicit BatchDialogs(std::ostream& err) : err_(err) {}
    void Information(const std::string& text) override { err_ << TerminalText(text) << '\n'; }
    // Answering yes is what lets a run replace an existing OUTPUT file, as the help text promises.
    bool Confirm(const std::string&) override { return true; }  // only "File exists. Overwrite?"
    void ErrorBox(const std::string& text) override { err_ << TerminalText(text) << '\n'; }
    void MessageBox(const std::string& caption, const std::string& text, Icon) override {
        err_ << caption << ": " << TerminalText(text) << '\n';
    }
    // No file prompt can be answered without a window, so a prompt never returns a name.
    std::optional<std::string> OpenFileName(const std::string&, const std::string&) override {
        return std::nullopt;
    }
    std::optional<std::string> SaveFileName(const std::string&, const std::string&) override {
        return std::nullopt;
    }

private:
    std::ostream& err_;
};

// The text field is the step's flag as typed. Before run executes, available is asked; parsed
// options always answer true, while headless commands bring their own test.
struct Step {
    std::string text;  // as given, for messages
    std::function<void()> run;
    std::function<bool()> available;
};

// Only the plain space character is removed; tabs and other whitespace stay.
std::string WithoutSpaces(std::string s) {
    std::erase(s, ' ');
    return s;
}

void PrintHelp(std::ostream& out) {
    out << "Usage: lumaforge-batch INPUT OUTPUT [STEP ...]\n"
           "\n"
           "Opens INPUT (a .bmp or .jpg file), runs the steps in order exactly as the menu\n"
           "commands of Lumaforge do (each editing step takes the one-level undo snapshot), and\n"
           "saves the picture to OUTPUT (.bmp: 24-bit BMP, .jpg: JPEG at quality 90), replacing\n"
           "an existing file.\n"
           "\n"
           "Steps:\n"
           "  --select LEFT TOP RIGHT BOTTOM  drag a selection from (LEFT, TOP) to (RIGHT, BOTTOM)\n"
           "  --statistics                    print the statistics report on standard output\n"
           "  --custom REXPR GEXPR BEXPR      apply a custom filter (spaces are removed)\n"
           "  --filter FILE                   apply the custom filter of a .fil file as its window does\n"
           "  --feather R G B                 fade the selection toward colour (R, G, B) through an ellipse\n"
        << "  --resize WIDTH HEIGHT           resize (" << kResizeMinSide << " to " << kResizeMaxSide
        << " pixels), smoothing an enlargement\n"
        << "  --resize-plain WIDTH HEIGHT     resize (" << kResizeMinSide << " to " << kResizeMaxSide
        << " pixels) by nearest neighbour only\n";
    // Each headless command's component name is padded to 32 columns before its caption. A
    // 10-character name gets 22 spaces, and a name of 32 or more characters gets a single space.
    for (const NamedCommand& c : HeadlessCommands())
        out << "  " << c.component << std::string(c.component.size() < 32 ? 32 - c.component.size() : 1, ' ')
            << c.caption << '\n';
    out << "\n"
           "Information messages go to standard error and the run goes on. An error prints its\n"
           "message, writes nothing and exits with status 1; an unknown step or a usage error\n"
           "exits with status 2.\n";
}

// Parses the steps; on a usage error writes the reason and returns nothing. A filter file that
// cannot be read is an error, not a usage error: status says which.
std::optional<std::vector<Step>> ParseSteps(const std::vector<std::string>& args, size_t first,
                                            std::ostream& out, std::ostream& err, int& status) {
    // Usage is the default failure. Only an unreadable filter file switches status to
    // kBatchFailed.
    status = kBatchUsage;
    std::vector<Step> steps;
    auto always = [] { return true; };
    for (size_t i = first; i < args.size(); ++i) {
        const std::string& a = args[i];
        // This checks that n arguments follow the flag. With five arguments and the flag at index
        // 2, need(3) tests 2 + 3 < 5, fails, and prints the message.
        auto need = [&](size_t n) -> bool {
            if (i + n < args.size()) return true;
            err << "lumaforge-batch: " << a << " needs " << n << " argument" << (n > 1 ? "s" : "") << '\n';
            return false;
        };
        // Arguments i+1 through i+n are parsed in turn; the first that is not a whole number is
        // reported and ends the parse.
        auto ints = [&](size_t n) -> std::optional<std::vector<int32_t>> {
            std::vector<int32_t> v;
            for (size_t k = 1; k <= n; ++k) {
                auto x = ParseMachineWhole(args[i + k]);
                if (!x) {
                    err << "lumaforge-batch: " << a << ": not a whole number: " << args[i + k] << '\n';
                    return std::nullopt;
                }
                v.push_back(*x);
            }
            return v;
        };
        if (a == "--select") {
            if (!need(4)) return std::nullopt;
            auto v = ints(4);
            if (!v) return std::nullopt;
            // A selection is replayed as a press at the first corner and a release at the second,
            // with the coordinates copied into the step.
            steps.push_back({a,
                             [v = *v] {
                                 SelectionMouseDown(true, v[0], v[1]);
                                 SelectionMouseUp(true, v[2], v[3]);
                             },
                             always});
            i += 4;
        } else if (a == "--statistics") {
            // out is captured by reference. It stays valid because RunBatch runs every step before
            // it returns.
            steps.push_back({a, [&out] { out << TerminalText(StatisticsReport()) << '\n'; }, always});
        } else if (a == "--custom") {
            if (!need(3)) return std::nullopt;
            std::string r = WithoutSpaces(args[i + 1]), g = WithoutSpaces(args[i + 2]),
                        b = WithoutSpaces(args[i + 3]);
            // Spaces were stripped at parse time, and RunEditingCommand gives the filter the undo
            // snapshot that editing commands take.
            steps.push_back({a, [r, g, b] { RunEditingCommand({[&] { CustomFilter(r, g, b); }}); }, always});
            i += 3;
        } else if (a == "--filter") {
            if (!need(1)) return std::nullopt;
            FilterTexts texts;
            // The file is read during parsing, so an unreadable one stops the run before INPUT is
            // opened. It exits with kBatchFailed rather than the usage status.
            try {
                texts = ReadFilterFile(args[i + 1]);
            } catch (const Error& e) {
                err << ErrorBoxText(e.what()) << '\n';
                status = kBatchFailed;
                return std::nullopt;
            }
            // The window's OK stays disabled for such a file; a script gets no other filters.
            if (!FilterButtonsEnabled(texts)) {
                err << "lumaforge-batch: --filter " << args[i + 1]
                    << (texts.red.empty() || texts.green.empty() || texts.blue.empty()
                            ? ": the file needs three non-empty lines (red, green, blue)\n"
                            : ": the formulas R1, G1, B1 change nothing\n");
                return std::nullopt;
            }
            std::string r = WithoutSpaces(texts.red), g = WithoutSpaces(texts.green),
                        b = WithoutSpaces(texts.blue);
            steps.push_back({a, [r, g, b] { RunEditingCommand({[&] { CustomFilter(r, g, b); }}); }, always});
            i += 1;
        } else if (a == "--feather") {
            if (!need(3)) return std::nullopt;
            auto v = ints(3);
            if (!v) return std::nullopt;
            // Each channel is range-checked before it is narrowed to uint8_t, so a value such as
            // 300 is refused rather than wrapped.
            if (std::any_of(v->begin(), v->end(), [](int32_t c) { return c < 0 || c > 255; })) {
                err << "lumaforge-batch: --feather: colour channels run from 0 to 255\n";
                return std::nullopt;
            }
            const uint32_t colour = RGB(static_cast<uint8_t>((*v)[0]), static_cast<uint8_t>((*v)[1]),
                                        static_cast<uint8_t>((*v)[2]));
            steps.push_back({a, [colour] { RunEditingCommand({[colour] { Feather(colour); }}); }, always});
            i += 3;
        } else if (a == "--resize" || a == "--resize-plain") {
            if (!need(2)) return std::nullopt;
            auto v = ints(2);
            if (!v) return std::nullopt;
            // A script gets the sizes the resize window's bars offer, and no other.
            if (std::any_of(v->begin(), v->end(),
                            [](int32_t s) { return s < kResizeMinSide || s > kResizeMaxSide; })) {
                err << "lumaforge-batch: " << a << ": sizes run from " << kResizeMinSide << " to "
                    << kResizeMaxSide << " pixels\n";
                return std::nullopt;
            }
            // Only "--resize" smooths an enlargement; "--resize-plain" scales by nearest
            // neighbour.
            const bool interpolate = a == "--resize";
            steps.push_back({a, [v = *v, interpolate] { ResizeOK(v[0], v[1], interpolate); }, always});
            i += 2;
        } else if (const NamedCommand* c = FindHeadlessCommand(a)) {
            steps.push_back({a, c->run, c->available});
        } else {
            err << "lumaforge-batch: unknown step: " << a << " (see lumaforge-batch --help)\n";
            return std::nullopt;
        }
    }
    return steps;
}

}  // namespace

// Help, argument count, both file names and all steps are checked before anything is opened. A bad
// step therefore exits with kBatchUsage without reading INPUT or writing OUTPUT.
int RunBatch(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    // Help is recognised only as the first argument; later, "--help" would be an unknown step.
    if (!args.empty() && (args[0] == "--help" || args[0] == "-h")) {
        PrintHelp(out);
        return kBatchOk;
    }
    if (args.size() < 2) {
        err << "Usage: lumaforge-batch INPUT OUTPUT [STEP ...]   (lumaforge-batch --help lists the steps)\n";
        return kBatchUsage;
    }
    const std::string& input = args[0];
    const std::string& output = args[1];
    // Refuse names the program would refuse before doing any work, so that a run never ends
    // with nothing saved after reporting only an information message.
    if (ClassifyFileName(input) == PictureFileKind::Refused) {
        err << "You must specify a BMP or JPG file.\n";
        return kBatchUsage;
    }
    if (ClassifyFileName(output) == PictureFileKind::Refused) {
        err << TerminalText("You must specify a .BMP or .JPG file.\r\nexample: MyPic.bmp") << '\n';
        return kBatchUsage;
    }
    int parseStatus = kBatchUsage;
    auto steps = ParseSteps(args, 2, out, err, parseStatus);
    if (!steps) return parseStatus;

    BatchDialogs dialogs(err);
    // The Restore guard reinstalls the previous dialogs on every return, including the early
    // return for an unavailable step.
    Dialogs* previous = InstallDialogs(&dialogs);
    struct Restore {
        Dialogs* previous;
        ~Restore() { InstallDialogs(previous); }
    } restore{previous};

    // Each run starts from a reset document before INPUT is opened.
    ResetDocument();
    // A failed open is reported through RunGuarded and leaves ok false, so no step runs and
    // nothing is saved.
    bool ok = RunGuarded([&] {
        CurrentFile = input;
        OpenFile(input);
    });
    for (size_t i = 0; ok && i < steps->size(); ++i) {
        const Step& step = (*steps)[i];
        // Availability is asked only when the step's turn comes, after the earlier steps have
        // changed the document. An unavailable step ends the run as a usage error, with nothing
        // saved.
        if (!step.available()) {
            err << "lumaforge-batch: " << step.text << " is not available here (there is nothing to undo)\n";
            return kBatchUsage;
        }
        ok = RunGuarded(step.run);
    }
    // The picture is saved only when the open and every step succeeded; any failure exits with
    // kBatchFailed and OUTPUT untouched.
    if (ok)
        ok = RunGuarded([&] {
            CurrentFile = output;
            SaveFile(output);
        });
    return ok ? kBatchOk : kBatchFailed;
}

}  // namespace lf
