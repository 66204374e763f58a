// Which files this process writes outside one folder: every call that creates, opens for writing,
// renames, links or removes a file, from the program, Qt or any library, passes through here.
#pragma once

#include <string>
#include <vector>

namespace lf::test {

// From now on, every such call on a path outside `folder` (and outside /dev and /proc) is
// recorded. Relative paths count from the working directory of the moment.
void WatchWritesOutside(const std::string& folder);

// The paths recorded since the last call (at most a few dozen are kept), and forgets them.
std::vector<std::string> TakeWritesOutside();

}  // namespace lf::test
