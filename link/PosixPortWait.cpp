// One poll over the descriptors of every port that waits for a reply.
#include <poll.h>

#include "PortWait.h"

namespace razidoziv {

void WaitForInput(const std::vector<int>& handles, unsigned timeoutMs, std::vector<bool>& ready) {
    std::vector<pollfd> watched;
    watched.reserve(handles.size());
    for (const int handle : handles) watched.push_back({handle, POLLIN, 0});
    ready.assign(handles.size(), false);
    if (poll(watched.data(), watched.size(), static_cast<int>(timeoutMs)) <= 0) return;
    // A line that hung up answers at once too: its read then tells.
    for (std::size_t i = 0; i < watched.size(); ++i) ready[i] = watched[i].revents != 0;
}

}  // namespace razidoziv
