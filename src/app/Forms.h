// The program's forms, made in one place in their fixed order by the program entry and by the
// window tests alike. Nothing else creates a form.
#pragma once

#include <QStringList>

namespace lf {

// Creates the forms: the main window first (its creation may already load the picture named by
// the first parameter), then every other form, hidden, each held in its global variable.
void CreateForms(const QStringList& parameters);

// Destroys them in the reverse order and clears the variables.
void DestroyForms();

}  // namespace lf
