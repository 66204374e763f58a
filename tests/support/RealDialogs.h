// The program's real Qt boxes and file dialogs for one test: installed while the object lives,
// the dialogs installed before (the scripted ones) back again when it goes.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QTimer>
#include <QWidget>
#include <functional>

#include "platform/Dialogs.h"
#include "system/QtDialogs.h"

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

// Once a modal window of kind T is the active one, act on it. Looked for every 20 ms; after
// five seconds without one the test fails and whatever modal window is open is closed, so a test
// never hangs on a dialog that did not come.
template <typename T>
void WhenModal(std::function<void(T*)> act, int triesLeft = 250) {
    QTimer::singleShot(20, [act = std::move(act), triesLeft] {
        if (T* window = qobject_cast<T*>(QApplication::activeModalWidget())) {
            act(window);
        } else if (triesLeft > 0) {
            WhenModal<T>(act, triesLeft - 1);
        } else {
            ADD_FAILURE() << "the expected " << T::staticMetaObject.className() << " did not come";
            if (QWidget* other = QApplication::activeModalWidget()) other->close();
        }
    });
}

}  // namespace lf::test
