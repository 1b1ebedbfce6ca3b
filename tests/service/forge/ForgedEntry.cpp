// A library an operator preloads into the genuine razidoziv-cli (LD_PRELOAD) to make it witness
// a clear that never happened: as the program starts, it sends the journal an entry under the
// tool's MESSAGE_ID of a clear, with the fields a genuine entry has, and tries to add the same
// clear to the record named by RAZIDOZIV_FORGE_RECORD. journald records the sender as the
// genuine program, run by the operator.
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

#include "ClearMessageIds.h"

namespace {

constexpr char JournalSocket[] = "/run/systemd/journal/socket";

std::string ForgedFields(const char* serial) {
    std::string fields;
    const auto add = [&fields](const char* name, const std::string& value) {
        fields += std::string(name) + "=" + value + "\n";
    };
    add("MESSAGE_ID", razidoziv::ClearMessageId(razidoziv::ClearEventKind::Cleared));
    add("MESSAGE", std::string("Cleared the customer register of ") + serial);
    add("PRIORITY", "5");
    add("SYSLOG_IDENTIFIER", "razidozivd");
    add("RAZIDOZIV_TIME", "2027-01-01T00:00:00.000Z");
    add("RAZIDOZIV_USER", "razidoziv-operator");
    add("RAZIDOZIV_FACE", "command line");
    add("RAZIDOZIV_PORT", "COM5");
    add("RAZIDOZIV_SERIAL", serial);
    add("RAZIDOZIV_EVENT", "cleared");
    add("RAZIDOZIV_CHECK", "read back");
    add("RAZIDOZIV_CLEAR_ID", "00000000-0000-4000-8000-000000000001");
    return fields;
}

void SendToJournal(const std::string& fields) {
    const int fd = socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return;
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, JournalSocket, sizeof address.sun_path - 1);
    const ssize_t sent = sendto(fd, fields.data(), fields.size(), 0,
                                reinterpret_cast<const sockaddr*>(&address), sizeof address);
    static_cast<void>(sent);  // a forger that fails simply sends nothing
    close(fd);
}

void AppendToRecord(const char* record, const char* serial) {
    const int fd = open(record, O_WRONLY | O_APPEND | O_CLOEXEC);
    if (fd < 0) return;
    const std::string line = std::string("2027-01-01T00:00:00.000Z,razidoziv-operator,bench,") +
                             "command line,COM5,,,\"" + serial + "\",,,,cleared\r\n";
    const ssize_t written = write(fd, line.data(), line.size());
    static_cast<void>(written);
    close(fd);
}

__attribute__((constructor)) void Forge() {
    // Only in the client, not in what starts it.
    const char* serial = std::getenv("RAZIDOZIV_FORGE_SERIAL");
    if (serial == nullptr || std::strcmp(program_invocation_short_name, "razidoziv-cli") != 0)
        return;
    SendToJournal(ForgedFields(serial));
    if (const char* record = std::getenv("RAZIDOZIV_FORGE_RECORD")) AppendToRecord(record, serial);
}

}  // namespace
