// The window tests' fixture: the program's forms made as the program makes them, destroyed at the
// end of the test.
#pragma once

#include <QStringList>

#include "app/Forms.h"
#include "app/Main.h"

namespace lf::test {

class ProgramForms {
public:
    explicit ProgramForms(const QStringList& parameters = {}) { CreateForms(parameters); }
    ~ProgramForms() { DestroyForms(); }
    ProgramForms(const ProgramForms&) = delete;
    ProgramForms& operator=(const ProgramForms&) = delete;
    TMainForm& Main() const { return *MainForm; }
};

}  // namespace lf::test
