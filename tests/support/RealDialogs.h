// The program's real Qt boxes and file dialogs for one test: installed while the object lives,
// the dialogs installed before (the scripted ones) back again when it goes.
#pragma once

#include "app/QtDialogs.h"
#include "platform/Dialogs.h"

namespace lf::test {

class RealDialogs {
public:
    RealDialogs() : previous_(InstallDialogs(&real_)) {}
    ~RealDialogs() { InstallDialogs(previous_); }
    RealDialogs(const RealDialogs&) = delete;
    RealDialogs& operator=(const RealDialogs&) = delete;
    QtDialogs& Real() { return real_; }

private:
    QtDialogs real_;
    Dialogs* previous_;
};

}  // namespace lf::test
