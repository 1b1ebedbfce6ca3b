/*
 * Picks user and group ids that belong to no account, so that a test can act as somebody else.
 * OwnUser derives starting points from the process id and steps on from each until Usable accepts
 * an id; the kernel's id maps tell which ids exist in this user namespace.
 */
#include "TestUsers.h"

#include <grp.h>
#include <pwd.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <utility>

namespace razidoziv::test {

namespace {

struct IdRange {
    unsigned long first = 0;
    unsigned long count = 0;
};

// The ids the namespace maps, as seen from inside it.
std::vector<IdRange> MappedIds(const char* map) {
    // Each map line holds the first id inside, the first outside and the count. An unreadable file
    // gives no ranges, so no id is usable.
    std::vector<IdRange> ranges;
    std::ifstream in(map);
    unsigned long inside = 0;
    unsigned long outside = 0;
    unsigned long count = 0;
    while (in >> inside >> outside >> count) ranges.push_back({inside, count});
    return ranges;
}

bool Maps(const std::vector<IdRange>& ranges, unsigned long id) {
    for (const IdRange& range : ranges) {
        // Range 100 with count 10 holds 109 but not 110; subtracting avoids an overflow of first +
        // count.
        if (id >= range.first && id - range.first < range.count) return true;
    }
    return false;
}

bool Usable(unsigned long id, const std::vector<IdRange>& users,
            const std::vector<IdRange>& groups) {
    // One number serves as both user and group id, so it must be mapped and unused as both.
    return id != 0 && id < 0xFFFFFFFEul && Maps(users, id) && Maps(groups, id) &&
           getpwuid(static_cast<uid_t>(id)) == nullptr &&
           getgrgid(static_cast<gid_t>(id)) == nullptr;
}

}  // namespace

RunAs OwnUser(unsigned index, std::vector<gid_t> groups) {
    const std::vector<IdRange> users = MappedIds("/proc/self/uid_map");
    const std::vector<IdRange> groupIds = MappedIds("/proc/self/gid_map");
    // Processes 1000 and 1001 get first bases 16 apart, so their indexes 0 to 15 do not collide
    // there.
    constexpr unsigned long Spread = 16;  // ids per process
    const auto pid = static_cast<unsigned long>(getpid());
    // High in the widest range first, where no account is; then low in each mapped range.
    std::vector<unsigned long> candidates = {0x70000000ul + (pid % 0x1000000ul) * Spread};
    for (const IdRange& range : users) {
        // Skipping small ranges keeps slots at 1 or more, so the modulo below never divides by
        // zero.
        if (range.count <= 2 * Spread) continue;
        const unsigned long slots = range.count / Spread - 1;
        // For a range from 0 with count 65536, slots is 4095 and process 1000 gets 65536 - 16016 -
        // 16 = 49504.
        candidates.push_back(range.first + range.count - Spread * (1 + pid % slots) - Spread);
    }
    for (const unsigned long base : candidates) {
        for (unsigned long step = 0; step < 64; ++step) {
            const unsigned long id = base + index + step * Spread * 4096;
            if (Usable(id, users, groupIds)) {
                return {static_cast<uid_t>(id), static_cast<gid_t>(id), std::move(groups)};
            }
        }
    }
    // Usable refuses id 0, so user 0 here can only mean that none was found.
    return {0, 0, std::move(groups)};
}

std::string RecordedUser(const std::string& name) {
    // A name of digits only gets a leading apostrophe: 1234 becomes '1234, while bench3 and an
    // empty name stay as they are.
    const bool number = !name.empty() && std::all_of(name.begin(), name.end(),
                                                     [](char c) { return c >= '0' && c <= '9'; });
    return number ? "'" + name : name;
}

}  // namespace razidoziv::test
