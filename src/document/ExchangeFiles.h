// Where pictures on their way between windows are written: a private folder made for this run
// (mode 0700 under the system's temporary folder) and removed, with everything in it, at exit.
// Nothing of the user's is ever written, overwritten or deleted.
#pragma once

#include <string>

namespace lf {

// The private folder, made on first use. Throws lf::Error when it cannot be made.
const std::string& ExchangeFolder();

// The file through which the retouch window receives and returns the picture.
std::string RetouchExchangeFile();
// The file the webcam window writes its snapshot to before opening it.
std::string WebcamExchangeFile();

}  // namespace lf
