/*
 * Runs a SANE scanner behind its own Qt window and turns each scanned page into a packed DIB in a
 * malloc handle for native transfer. Enable builds the window and timer once and reads the
 * device's options into the window. Scan writes them back and starts a frame, and the
 * zero-interval timer's Tick reads in slices. FrameDone assembles a Page from one or three frames,
 * converts it and goes on to the next sheet or ends the batch. EndBatch moves the finished pages
 * into pages_ and posts an event that ProcessEvent later turns into MSG_XFERREADY, after which
 * TakePage hands the pages out in order.
 */
#include "twain/manager/Source.h"

#include <sane/saneopts.h>

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QSpinBox>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>

#include "platform/Numbers.h"
#include "twain/manager/SourceManager.h"

namespace twaindsm {
namespace {

// How long one timer tick reads before it lets the event loop run again.
constexpr auto kTickBudget = std::chrono::milliseconds(15);
// Largest request per sane_read; it is also the size of the spill buffer that takes bytes arriving
// after a frame of known length is already full.
constexpr size_t kReadChunk = 1 << 16;

// Writes through memcpy in host byte order, so the header fields need no alignment.
void Put16(uint8_t* p, uint16_t v) { std::memcpy(p, &v, 2); }
void Put32(uint8_t* p, uint32_t v) { std::memcpy(p, &v, 4); }

// Any source name containing "ADF" or "feeder" in any case, such as "Automatic Document Feeder",
// makes the batch go on to the next sheet after each page.
bool IsFeeder(const QString& source) {
    return source.contains("ADF", Qt::CaseInsensitive) || source.contains("feeder", Qt::CaseInsensitive);
}

}  // namespace

// Builds a 40-byte BITMAPINFOHEADER, a colour table and rows padded to 4 bytes; returns nullptr
// when allocation fails. Example: a grey page 100 wide has stride ((800+31)/32)*4 = 100 and a
// header of 40+1024 = 1064 bytes. A line-art page 10 wide has stride 4 but rowBytes 2, so each row
// gets 2 zero padding bytes.
TW_HANDLE PageToDib(const Page& page) {
    const int bits = page.kind == Page::Colour ? 24 : page.kind == Page::Grey ? 8 : 1;
    const int colors = page.kind == Page::Colour ? 0 : page.kind == Page::Grey ? 256 : 2;
    const size_t stride = ((size_t(page.width) * bits + 31) / 32) * 4;
    const size_t header = 40 + 4 * size_t(colors);
    const size_t bytes = header + stride * size_t(page.height);
    TW_HANDLE block = twain::AllocHandle(bytes);
    if (block == nullptr) return nullptr;
    uint8_t* p = twain::LockHandle(block);
    std::memset(p, 0, header);
    // Header offsets are size 0, width 4, height 8, planes 12, bit count 14, image size 20 and
    // colours used 32. The memset leaves compression and resolution at 0, meaning uncompressed.
    // The positive height marks the rows as stored bottom-up.
    Put32(p, 40);
    Put32(p + 4, uint32_t(page.width));
    Put32(p + 8, uint32_t(page.height));
    Put16(p + 12, 1);
    Put16(p + 14, uint16_t(bits));
    Put32(p + 20, uint32_t(stride * size_t(page.height)));
    Put32(p + 32, uint32_t(colors));
    if (page.kind == Page::Grey) {
        // Entry i repeats i in blue, green and red, e.g. 128 gives 0x808080, so each grey sample
        // indexes its own shade.
        for (uint32_t i = 0; i < 256; ++i) Put32(p + 40 + 4 * i, i * 0x010101u);
    } else if (page.kind == Page::LineArt) {
        // Line-art bits are 1 for black, so index 0 is white.
        Put32(p + 40, 0xFFFFFF);
        Put32(p + 44, 0);
    }
    const size_t rowBytes = page.kind == Page::Colour ? size_t(page.width) * 3
                            : page.kind == Page::Grey ? size_t(page.width)
                                                      : (size_t(page.width) + 7) / 8;
    for (int y = 0; y < page.height; ++y) {
        // Source row 0 goes to the last stored row because a positive-height DIB is stored
        // bottom-up.
        uint8_t* row = p + header + stride * size_t(page.height - 1 - y);
        const uint8_t* in = page.samples.data() + rowBytes * size_t(y);
        if (page.kind == Page::Colour) {
            for (int x = 0; x < page.width; ++x) {
                // Page samples are red, green, blue, while 24-bit DIB pixels are blue, green, red,
                // so the outer bytes swap.
                row[3 * x] = in[3 * x + 2];
                row[3 * x + 1] = in[3 * x + 1];
                row[3 * x + 2] = in[3 * x];
            }
        } else {
            // Line-art and grey samples are packed rowBytes per row with no padding, as FrameDone
            // builds them, so each row copies as it is.
            std::memcpy(row, in, rowBytes);
        }
        // Padding is zeroed because AllocHandle leaves the block uninitialised and the memset
        // above covers only the header.
        std::memset(row + rowBytes, 0, stride - rowBytes);
    }
    return block;
}

// The source's own window. Closing it by its title bar is the same as "Close". From the keyboard it
// works as a desktop dialog does: Return scans, or presses the button that has the focus; Escape
// stops a scan in progress, else closes.
class SourceWindow : public QWidget {
public:
    // The object names let other code find the widgets, e.g. ScanCommand raises any visible
    // "SourceForm". The window holds only a reference to its Source and forwards every button to
    // it.
    explicit SourceWindow(Source& source) : source_(source) {
        setObjectName("SourceForm");
        setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
        auto* grid = new QGridLayout(this);
        device = new QLabel(this);
        device->setObjectName("DeviceLabel");
        grid->addWidget(device, 0, 0, 1, 2);
        auto* modeLabel = new QLabel("Mode:", this);
        mode = new QComboBox(this);
        mode->setObjectName("ModeComboBox");
        modeLabel->setBuddy(mode);
        grid->addWidget(modeLabel, 1, 0);
        grid->addWidget(mode, 1, 1);
        auto* resolutionLabel = new QLabel("Resolution (dpi):", this);
        resolution = new QSpinBox(this);
        resolution->setObjectName("ResolutionSpinBox");
        grid->addWidget(resolutionLabel, 2, 0);
        grid->addWidget(resolution, 2, 1);
        sourceLabel = new QLabel("Document source:", this);
        sourceLabel->setObjectName("SourceLabel");
        sourceBox = new QComboBox(this);
        sourceBox->setObjectName("SourceComboBox");
        grid->addWidget(sourceLabel, 3, 0);
        grid->addWidget(sourceBox, 3, 1);
        progress = new QProgressBar(this);
        progress->setObjectName("ProgressBar");
        progress->setRange(0, 1000);
        progress->setValue(0);
        grid->addWidget(progress, 4, 0, 1, 2);
        status = new QLabel("Ready", this);
        status->setObjectName("StatusLabel");
        status->setWordWrap(true);
        grid->addWidget(status, 5, 0, 1, 2);
        auto* buttons = new QHBoxLayout;
        scan = new QPushButton("Scan", this);
        scan->setObjectName("ScanButton");
        // Scan is the default button, while Cancel and Close are auto-default, so Return on a
        // focused Cancel or Close presses that button instead of scanning.
        scan->setDefault(true);
        cancel = new QPushButton("Cancel", this);
        cancel->setObjectName("CancelButton");
        cancel->setAutoDefault(true);
        cancel->setEnabled(false);
        close = new QPushButton("Close", this);
        close->setObjectName("CloseButton");
        close->setAutoDefault(true);
        buttons->addWidget(scan);
        buttons->addWidget(cancel);
        buttons->addWidget(close);
        grid->addLayout(buttons, 6, 0, 1, 2);
        QObject::connect(scan, &QPushButton::clicked, [this] { source_.Scan(); });
        QObject::connect(cancel, &QPushButton::clicked, [this] { source_.Cancel(); });
        QObject::connect(close, &QPushButton::clicked, [this] { source_.RequestClose(); });
    }

    // Settings and Scan are locked while a batch runs so options cannot change between frames;
    // Close stays enabled because RequestClose cancels first.
    void SetScanning(bool scanning) {
        for (QWidget* w : {static_cast<QWidget*>(mode), static_cast<QWidget*>(resolution),
                           static_cast<QWidget*>(sourceBox), static_cast<QWidget*>(scan)})
            w->setEnabled(!scanning);
        cancel->setEnabled(scanning);
    }

    QLabel* device;
    QComboBox* mode;
    QSpinBox* resolution;
    std::vector<int> resolutionList;  // a device with fixed resolutions; empty for a range
    QLabel* sourceLabel;
    QComboBox* sourceBox;
    QProgressBar* progress;
    QLabel* status;
    QPushButton* scan;
    QPushButton* cancel;
    QPushButton* close;

protected:
    // Qt's close is ignored so the window stays until the application answers the close request;
    // Disable is what hides it.
    void closeEvent(QCloseEvent* event) override {
        event->ignore();
        source_.RequestClose();
    }
    // Keys the focused control passed on.
    void keyPressEvent(QKeyEvent* event) override {
        // The keypad modifier is masked out so keypad Enter counts as plain; any Shift, Ctrl or
        // Alt combination passes on to the base class.
        const bool plain = (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
        if (plain && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)) {
            if (scan->isEnabled()) scan->click();
            return;
        }
        if (plain && event->key() == Qt::Key_Escape) {
            (cancel->isEnabled() ? cancel : close)->click();
            return;
        }
        QWidget::keyPressEvent(event);
    }

private:
    Source& source_;
};

// Takes over the open SANE handle; the destructor closes it.
Source::Source(SANE_Handle handle, std::string name, QString description)
    : handle_(handle), name_(std::move(name)), description_(std::move(description)) {}

// Any read under way is cancelled before sane_close. Both pages awaiting transfer and an
// unfinished batch are freed, and the window and timer may still be null here if Enable never ran.
Source::~Source() {
    if (scanning_) sane_cancel(handle_);
    DropPages();
    for (TW_HANDLE h : batch_) twain::FreeHandle(h);
    delete window_;
    delete timer_;
    sane_close(handle_);
}

// Option 0 holds the option count, so indices 1 to count-1 are searched, e.g. a count of 5 checks
// options 1 to 4. Returns -1 when the option is missing or inactive.
int Source::FindOption(const char* name) const {
    const SANE_Option_Descriptor* first = sane_get_option_descriptor(handle_, 0);
    SANE_Int count = 0;
    if (first == nullptr ||
        sane_control_option(handle_, 0, SANE_ACTION_GET_VALUE, &count, nullptr) != SANE_STATUS_GOOD)
        return -1;
    for (SANE_Int i = 1; i < count; ++i) {
        const SANE_Option_Descriptor* d = sane_get_option_descriptor(handle_, i);
        if (d != nullptr && d->name != nullptr && std::strcmp(d->name, name) == 0 &&
            SANE_OPTION_IS_ACTIVE(d->cap))
            return i;
    }
    return -1;
}

// Runs only when the window is first created. A missing mode or resolution option disables its
// control, and a missing source option hides its row.
void Source::ReadOptions() {
    SourceWindow& w = *window_;
    auto fillList = [this](QComboBox* box, int option) {
        box->clear();
        const SANE_Option_Descriptor* d = sane_get_option_descriptor(handle_, option);
        if (d->type != SANE_TYPE_STRING || d->constraint_type != SANE_CONSTRAINT_STRING_LIST) return;
        for (const SANE_String_Const* s = d->constraint.string_list; *s != nullptr; ++s)
            box->addItem(QString::fromUtf8(*s));
        // The buffer is the option's size plus one zero byte, with at least 2 bytes, so a string
        // that fills its whole size still ends in a terminator.
        std::vector<char> value(size_t(std::max<SANE_Int>(d->size, 1)) + 1, '\0');
        if (sane_control_option(handle_, option, SANE_ACTION_GET_VALUE, value.data(), nullptr) ==
            SANE_STATUS_GOOD)
            box->setCurrentText(QString::fromUtf8(value.data()));
    };
    const int mode = FindOption(SANE_NAME_SCAN_MODE);
    w.mode->setEnabled(mode >= 0);
    if (mode >= 0) fillList(w.mode, mode);
    const int source = FindOption(SANE_NAME_SCAN_SOURCE);
    w.sourceBox->setVisible(source >= 0);
    w.sourceLabel->setVisible(source >= 0);
    if (source >= 0) fillList(w.sourceBox, source);

    const int res = FindOption(SANE_NAME_SCAN_RESOLUTION);
    w.resolution->setEnabled(res >= 0);
    w.resolutionList.clear();
    if (res >= 0) {
        const SANE_Option_Descriptor* d = sane_get_option_descriptor(handle_, res);
        const bool fixed = d->type == SANE_TYPE_FIXED;
        // Fixed-point values are unfixed and rounded, e.g. SANE_FIX(300.0) gives 300; integer
        // values are used as they are.
        auto toDpi = [fixed](SANE_Word v) { return fixed ? int(std::lround(SANE_UNFIX(v))) : int(v); };
        if (d->constraint_type == SANE_CONSTRAINT_RANGE) {
            w.resolution->setRange(toDpi(d->constraint.range->min), toDpi(d->constraint.range->max));
        } else if (d->constraint_type == SANE_CONSTRAINT_WORD_LIST) {
            // The first word of a SANE word list is its length, and the values follow it.
            for (SANE_Int i = 1; i <= d->constraint.word_list[0]; ++i)
                w.resolutionList.push_back(toDpi(d->constraint.word_list[i]));
            if (!w.resolutionList.empty())
                w.resolution->setRange(*std::min_element(w.resolutionList.begin(), w.resolutionList.end()),
                                       *std::max_element(w.resolutionList.begin(), w.resolutionList.end()));
        } else {
            // With no constraint the spin box allows 1 to 9600.
            w.resolution->setRange(1, 9600);
        }
        SANE_Word value = 0;
        // Only a single-word value is read; otherwise the spin box keeps its current value.
        if (d->size == sizeof(SANE_Word) &&
            sane_control_option(handle_, res, SANE_ACTION_GET_VALUE, &value, nullptr) == SANE_STATUS_GOOD) {
            // A device whose own setting lies outside the range it offers (SANE's test device
            // reports a whole number where it declares a fixed-point one) gets 300 dpi, the usual
            // choice for a page, within its range.
            const int dpi = toDpi(value);
            // Example: with a range of 100 to 1200 and a device value of 50, the box shows 300.
            // With a range of 400 to 1200 the clamp gives 400.
            const bool usable = dpi >= w.resolution->minimum() && dpi <= w.resolution->maximum();
            w.resolution->setValue(
                usable ? dpi : std::clamp(300, w.resolution->minimum(), w.resolution->maximum()));
        }
    }
}

// Writes the window's choices to the device before each scan. Missing, empty or unsettable options
// are skipped, and the status of each set is not checked.
void Source::ApplyOptions() {
    SourceWindow& w = *window_;
    auto setString = [this](const char* name, const QString& text) {
        const int option = FindOption(name);
        if (option < 0 || text.isEmpty()) return;
        const SANE_Option_Descriptor* d = sane_get_option_descriptor(handle_, option);
        if (!SANE_OPTION_IS_SETTABLE(d->cap)) return;
        QByteArray value = text.toUtf8();
        // The text is padded with zeros to at least the option's size, plus a terminator.
        value.resize(std::max<qsizetype>(value.size() + 1, d->size), '\0');
        sane_control_option(handle_, option, SANE_ACTION_SET_VALUE, value.data(), nullptr);
    };
    setString(SANE_NAME_SCAN_MODE, w.mode->currentText());
    // isVisibleTo is used rather than isVisible because with showUi false the window itself stays
    // hidden while the row is still present.
    if (w.sourceBox->isVisibleTo(window_)) setString(SANE_NAME_SCAN_SOURCE, w.sourceBox->currentText());
    const int res = FindOption(SANE_NAME_SCAN_RESOLUTION);
    if (res >= 0) {
        const SANE_Option_Descriptor* d = sane_get_option_descriptor(handle_, res);
        int dpi = w.resolution->value();
        // Snaps to the nearest listed value. E.g. with {75, 150, 300, 600} and 400 chosen, 300
        // wins (100 off against 200); on a tie min_element keeps the earlier entry.
        if (!w.resolutionList.empty())
            dpi = *std::min_element(w.resolutionList.begin(), w.resolutionList.end(),
                                    [dpi](int a, int b) { return std::abs(a - dpi) < std::abs(b - dpi); });
        SANE_Word value = d->type == SANE_TYPE_FIXED ? SANE_FIX(double(dpi)) : SANE_Word(dpi);
        if (SANE_OPTION_IS_SETTABLE(d->cap) && d->size == sizeof(SANE_Word))
            sane_control_option(handle_, res, SANE_ACTION_SET_VALUE, &value, nullptr);
    }
}

// parent_ is kept for Notify. The window and timer are made on the first Enable only and outlive
// Disable. With showUi false the scan starts at once while the window stays hidden.
void Source::Enable(TW_HANDLE parent, bool showUi) {
    parent_ = parent;
    if (window_ == nullptr) {
        window_ = new SourceWindow(*this);
        window_->setWindowTitle("Scanner - " + description_);
        window_->device->setText(description_ + " (" + QString::fromStdString(name_) + ")");
        timer_ = new QTimer;
        // A zero interval fires Tick whenever the event loop is idle, so reading goes on while
        // every window stays responsive.
        timer_->setInterval(0);
        QObject::connect(timer_, &QTimer::timeout, [this] { Tick(); });
        ReadOptions();
        // Centred on the screen, where the user is looking, as the program's own windows open.
        window_->adjustSize();
        if (const QScreen* screen = QGuiApplication::primaryScreen())
            window_->move(screen->availableGeometry().center() - window_->rect().center());
    }
    if (showUi) {
        window_->show();
        window_->raise();
        window_->activateWindow();
    } else {
        Scan();
    }
}

void Source::Disable() {
    if (scanning_) Cancel();
    if (window_ != nullptr) window_->hide();
}

void Source::Notify(QEvent::Type type) {
    // parent_ carries a WId, which QWidget::find turns back into the widget. Without one the event
    // goes to the application object, and posting lets the event loop deliver it through
    // ProcessEvent later.
    QWidget* parent = QWidget::find(reinterpret_cast<WId>(parent_));
    QObject* receiver = parent != nullptr ? static_cast<QObject*>(parent) : QCoreApplication::instance();
    QCoreApplication::postEvent(receiver, new QEvent(type));
}

// Returns true to claim one of its own posted events. A transfer-ready event with no pages left,
// e.g. once all were taken, yields MSG_NULL.
bool Source::ProcessEvent(const TW_PLATFORMEVENT& event, TW_UINT16& message) {
    const auto* e = static_cast<const QEvent*>(event.event);
    if (e == nullptr) return false;
    if (e->type() == kXferReadyEvent) {
        message = pages_.empty() ? MSG_NULL : MSG_XFERREADY;
        return true;
    }
    if (e->type() == kCloseRequestEvent) {
        message = MSG_CLOSEDSREQ;
        return true;
    }
    return false;
}

// Pages leave in the order scanned, and the caller then owns the block; returns nullptr when none
// wait.
TW_HANDLE Source::TakePage() {
    if (pages_.empty()) return nullptr;
    TW_HANDLE page = pages_.front();
    pages_.pop_front();
    return page;
}

void Source::DropPages() {
    for (TW_HANDLE h : pages_) twain::FreeHandle(h);
    pages_.clear();
}

// The window's actions and the timer call into SANE outside DSM_Entry: they keep its numbers in the
// C locale as DSM_Entry does.
void Source::Scan() {
    const lf::MachineNumbers numbers;
    // A second Scan during a batch is ignored.
    if (scanning_) return;
    ApplyOptions();
    // Feeder mode is fixed once per batch from the chosen document source.
    feeder_ = window_->sourceBox->isVisibleTo(window_) && IsFeeder(window_->sourceBox->currentText());
    scanning_ = true;
    // page_ is reset so the first channel of a three-pass scan starts a fresh page.
    page_ = Page{};
    window_->SetScanning(true);
    window_->progress->setValue(0);
    window_->status->setText("Scanning...");
    // When StartFrame fails it has already ended the batch through Fail or EndBatch, so the timer
    // is not started.
    if (StartFrame()) timer_->start();
}

bool Source::StartFrame() {
    const SANE_Status status = sane_start(handle_);
    if (status != SANE_STATUS_GOOD) {
        // An empty feeder after its first page is the normal end of a batch.
        if (feeder_ && status == SANE_STATUS_NO_DOCS && !batch_.empty())
            EndBatch({});
        else
            Fail(status);
        return false;
    }
    // A frame without usable parameters, such as zero bytes per line, ends the batch as an
    // invalid-value failure.
    if (sane_get_parameters(handle_, &params_) != SANE_STATUS_GOOD || params_.bytes_per_line <= 0 ||
        params_.pixels_per_line <= 0) {
        Fail(SANE_STATUS_INVAL);
        return false;
    }
    // With an unknown line count, e.g. a hand scanner, room for 64 rows is made first and Tick
    // doubles it as it fills; at 3000 bytes per line that is 192000 bytes.
    const size_t rows = params_.lines > 0 ? size_t(params_.lines) : 64;
    frame_.resize(size_t(params_.bytes_per_line) * rows);
    filled_ = 0;
    return true;
}

void Source::Tick() {
    const lf::MachineNumbers numbers;
    const auto t0 = std::chrono::steady_clock::now();
    // Once a frame of known length is full, further bytes go into spill and are dropped, so
    // reading can still reach EOF.
    static uint8_t spill[kReadChunk];
    while (scanning_) {
        if (filled_ == frame_.size() && params_.lines <= 0) frame_.resize(frame_.size() * 2);
        const size_t room = frame_.size() - filled_;
        uint8_t* into = room > 0 ? frame_.data() + filled_ : spill;
        SANE_Int got = 0;
        const SANE_Status status =
            sane_read(handle_, into, SANE_Int(std::min(room > 0 ? room : kReadChunk, kReadChunk)), &got);
        if (status == SANE_STATUS_GOOD) {
            if (room > 0) filled_ += size_t(got);
        } else if (status == SANE_STATUS_EOF) {
            // FrameDone either starts another frame, which resets filled_, or ends the batch,
            // which clears scanning_ and so ends this loop.
            FrameDone();
        } else {
            Fail(status);
            return;
        }
        // The budget is checked after each read, so every tick reads at least once.
        if (std::chrono::steady_clock::now() - t0 > kTickBudget) break;
    }
    // Progress runs from 0 to 1000 and is shown only for a known line count, e.g. 500000 of
    // 1000000 bytes gives 500.
    if (scanning_ && params_.lines > 0)
        window_->progress->setValue(int(1000.0 * double(filled_) / double(frame_.size())));
}

void Source::FrameDone() {
    const int width = params_.pixels_per_line;
    const size_t stride = size_t(params_.bytes_per_line);
    // Only whole rows count, e.g. 7500 bytes at a 3000-byte stride give 2 rows, so a short frame
    // gives a shorter page.
    int height = int(filled_ / stride);
    const bool sixteen = params_.depth == 16;
    // 16-bit samples, read in host order, keep their high byte, e.g. 0xABCD becomes 0xAB.
    auto sample = [&](const uint8_t* row, size_t i) -> uint8_t {
        if (!sixteen) return row[i];
        uint16_t v;
        std::memcpy(&v, row + 2 * i, 2);
        return uint8_t(v >> 8);
    };
    switch (params_.format) {
        case SANE_FRAME_GRAY:
            page_.width = width;
            page_.height = height;
            if (params_.depth == 1) {
                page_.kind = Page::LineArt;
                // Each row keeps only its packed bits and drops SANE's line padding.
                const size_t rowBytes = (size_t(width) + 7) / 8;
                page_.samples.resize(rowBytes * size_t(height));
                for (int y = 0; y < height; ++y)
                    std::memcpy(page_.samples.data() + rowBytes * size_t(y),
                                frame_.data() + stride * size_t(y), rowBytes);
            } else {
                page_.kind = Page::Grey;
                page_.samples.resize(size_t(width) * size_t(height));
                for (int y = 0; y < height; ++y)
                    for (int x = 0; x < width; ++x)
                        page_.samples[size_t(y) * size_t(width) + size_t(x)] =
                            sample(frame_.data() + stride * size_t(y), size_t(x));
            }
            break;
        case SANE_FRAME_RGB:
            page_.kind = Page::Colour;
            page_.width = width;
            page_.height = height;
            page_.samples.resize(size_t(width) * size_t(height) * 3);
            for (int y = 0; y < height; ++y) {
                const uint8_t* row = frame_.data() + stride * size_t(y);
                uint8_t* out = page_.samples.data() + size_t(y) * size_t(width) * 3;
                // 8-bit colour rows are already red, green, blue and copy straight across; 16-bit
                // rows are reduced sample by sample.
                if (!sixteen)
                    std::memcpy(out, row, size_t(width) * 3);
                else
                    for (size_t i = 0; i < size_t(width) * 3; ++i) out[i] = sample(row, i);
            }
            break;
        default: {  // one channel of a three-pass scan
            // Any other frame format is taken as one colour plane: red fills channel 0, green
            // channel 1 and anything else channel 2.
            const int channel = params_.format == SANE_FRAME_RED     ? 0
                                : params_.format == SANE_FRAME_GREEN ? 1
                                                                     : 2;
            // The first plane, or one of a new width, starts a zeroed colour page; later planes
            // fill their channel, limited to the first plane's height.
            if (page_.kind != Page::Colour || page_.width != width) {
                page_.kind = Page::Colour;
                page_.width = width;
                page_.height = height;
                page_.samples.assign(size_t(width) * size_t(height) * 3, 0);
            }
            height = std::min(height, page_.height);
            for (int y = 0; y < height; ++y)
                for (int x = 0; x < width; ++x)
                    page_.samples[(size_t(y) * size_t(width) + size_t(x)) * 3 + size_t(channel)] =
                        sample(frame_.data() + stride * size_t(y), size_t(x));
            break;
        }
    }
    // More frames belong to this page (three-pass), so page_ is kept. StartFrame's result is
    // ignored because a failure there has already ended the batch.
    if (!params_.last_frame) {
        StartFrame();
        return;
    }
    // A frame with no whole rows adds no page.
    if (page_.width > 0 && page_.height > 0) {
        TW_HANDLE dib = PageToDib(page_);
        if (dib == nullptr) {
            Fail(SANE_STATUS_NO_MEM);
            return;
        }
        batch_.push_back(dib);
    }
    page_ = Page{};
    window_->progress->setValue(1000);
    // In feeder mode the next sheet starts at once; the batch ends when StartFrame meets an empty
    // feeder or an error.
    if (feeder_) {
        window_->status->setText(QString("Scanning... %1 pages read").arg(batch_.size()));
        StartFrame();
    } else {
        EndBatch({});
    }
}

// Ends the batch whether it finished or failed, keeping the pages read. Only a non-empty batch is
// moved to pages_ and announced.
void Source::EndBatch(const QString& message) {
    scanning_ = false;
    timer_->stop();
    sane_cancel(handle_);
    window_->SetScanning(false);
    window_->status->setText(message.isEmpty() ? QString("Ready") : message);
    if (batch_.empty()) return;
    for (TW_HANDLE h : batch_) pages_.push_back(h);
    batch_.clear();
    Notify(kXferReadyEvent);
}

// Unlike Cancel, this keeps batch_ and hands those pages on through EndBatch.
void Source::Fail(SANE_Status status) {
    // A jam, an open cover or an empty feeder ends the batch with the pages already read.
    EndBatch(QString("The scanner reports: %1").arg(QString::fromUtf8(sane_strstatus(status))));
}

// Only the unfinished batch is discarded; pages already moved to pages_ still wait for transfer.
void Source::Cancel() {
    const lf::MachineNumbers numbers;
    if (!scanning_) return;
    scanning_ = false;
    timer_->stop();
    sane_cancel(handle_);
    for (TW_HANDLE h : batch_) twain::FreeHandle(h);
    batch_.clear();
    page_ = Page{};
    window_->SetScanning(false);
    window_->progress->setValue(0);
    window_->status->setText("Cancelled");
}

// The source does not close itself; it posts the request, which ProcessEvent turns into
// MSG_CLOSEDSREQ for the application.
void Source::RequestClose() {
    if (scanning_) Cancel();
    Notify(kCloseRequestEvent);
}

}  // namespace twaindsm
