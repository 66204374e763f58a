// One open SANE device as a TWAIN data source: its window, the scan that reads the frames a
// piece at a time from a timer (so every window stays alive), and the pages it has read.
#pragma once

#include <sane/sane.h>

#include <QEvent>
#include <QString>
#include <QWidget>
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "twain/Twain.h"

class QComboBox;
class QLabel;
class QProgressBar;
class QPushButton;
class QSpinBox;
class QTimer;

namespace twaindsm {

// A page as read: 8-bit samples, or the device's own bits for line-art.
struct Page {
    enum Kind { Colour, Grey, LineArt } kind = Grey;
    int width = 0;
    int height = 0;
    std::vector<uint8_t> samples;  // rows top first: 3, 1 or 1/8 byte a pixel, rows packed
};

// The packed DIB of a page, in a block made as Twain.h describes; nullptr without memory.
TW_HANDLE PageToDib(const Page& page);

class SourceWindow;

class Source {
public:
    Source(SANE_Handle handle, std::string name, QString description);
    ~Source();

    const std::string& Name() const { return name_; }
    void Enable(TW_HANDLE parent, bool showUi);
    void Disable();
    // MSG_PROCESSEVENT: true when the event was the source's, with its message.
    bool ProcessEvent(const TW_PLATFORMEVENT& event, TW_UINT16& message);
    // The next page, or nullptr when none is pending (the caller owns it).
    TW_HANDLE TakePage();
    size_t PendingPages() const { return pages_.size(); }
    void DropPages();

    // The window's actions.
    void Scan();
    void Cancel();
    void RequestClose();

private:
    friend class SourceWindow;
    void Tick();
    bool StartFrame();
    void FrameDone();
    void EndBatch(const QString& message);
    void Fail(SANE_Status status);
    void Notify(QEvent::Type type);
    void ApplyOptions();
    void ReadOptions();
    int FindOption(const char* name) const;

    SANE_Handle handle_;
    std::string name_;
    QString description_;
    SourceWindow* window_ = nullptr;
    TW_HANDLE parent_ = nullptr;
    QTimer* timer_ = nullptr;

    // The scan in progress.
    bool scanning_ = false;
    bool feeder_ = false;
    SANE_Parameters params_{};
    Page page_;
    std::vector<uint8_t> frame_;  // the current frame's bytes as the device sends them
    size_t filled_ = 0;
    std::deque<TW_HANDLE> pages_;
    std::deque<TW_HANDLE> batch_;
};

}  // namespace twaindsm
