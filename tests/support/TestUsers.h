#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

#include "ChildProcess.h"

namespace razidoziv::test {

// A user of the test's own, by number alone: an id that no entry of the user or group database
// holds, that this process's user namespace maps (/proc/self/uid_map and gid_map), and that no
// other test process picks (it derives from the process id), so that nothing the system counts
// or keeps per user is shared with the machine's other programs. Users of different indexes
// differ. Its group is the id of the same number; groups are its supplementary groups.
// uid 0 when no such id can be found.
RunAs OwnUser(unsigned index, std::vector<gid_t> groups = {});

// A user as a line of the record shows it: a user with no account is named by its number,
// which the record keeps behind the apostrophe that marks it as text.
std::string RecordedUser(const std::string& name);

}  // namespace razidoziv::test
