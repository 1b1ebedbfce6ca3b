#pragma once

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace razidoziv::test {

// Sends one entry to the journal of this namespace in journald's native protocol, each field
// as its exact bytes (a value may hold line breaks and any byte): what any program on the
// machine can send. True when the journal's socket took it.
inline bool SendJournalEntry(const std::vector<std::pair<std::string, std::string>>& fields) {
    std::string datagram;
    for (const auto& [name, value] : fields) {
        datagram += name;
        datagram += '\n';
        std::uint64_t size = value.size();
        for (int i = 0; i < 8; ++i) datagram += static_cast<char>((size >> (8 * i)) & 0xFF);
        datagram += value;
        datagram += '\n';
    }
    const int fd = socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return false;
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    constexpr char Socket[] = "/run/systemd/journal/socket";
    std::memcpy(address.sun_path, Socket, sizeof Socket);
    const ssize_t sent = sendto(fd, datagram.data(), datagram.size(), 0,
                                reinterpret_cast<const sockaddr*>(&address), sizeof address);
    close(fd);
    return sent == static_cast<ssize_t>(datagram.size());
}

}  // namespace razidoziv::test
