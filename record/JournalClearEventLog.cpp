// The clear's events in the systemd journal, through libsystemd. libsystemd is opened at the
// first event instead of being linked to the programs, so that a start does not pay for it.
// Its sending socket blocks while the journal's queue is full (journald stopped or
// overwhelmed), so an entry goes out only when a socket of our own, connected to the journal,
// could send at once; otherwise the event is left to the record of clears alone. (A queue
// that fills in the microseconds between that look and the send would still hold the send;
// libsystemd offers no send that does not wait.)
#include <dlfcn.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/uio.h>
#include <sys/un.h>
#include <systemd/sd-journal.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

#include "ClearEventLog.h"
#include "ClearMessageIds.h"

namespace razidoziv {

namespace {

constexpr char JournalSocket[] = "/run/systemd/journal/socket";
constexpr char SystemdLibrary[] = "libsystemd.so.0";

constexpr int Notice = 5;
constexpr int Error = 3;

using SendV = decltype(&sd_journal_sendv);

// libsystemd's sd_journal_sendv, loaded once; null where the machine has no libsystemd.
SendV LoadedSendV() {
    static const SendV loaded = []() -> SendV {
        void* library = dlopen(SystemdLibrary, RTLD_NOW | RTLD_LOCAL);
        if (library == nullptr) return nullptr;
        return reinterpret_cast<SendV>(dlsym(library, "sd_journal_sendv"));
    }();
    return loaded;
}

// A journal listens and has room for a datagram now. No socket there (a container, a minimal
// install) or nobody behind it is answered at once by connect().
bool JournalTakesAnEntryNow() {
    const int fd = socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0) return false;
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, JournalSocket, sizeof JournalSocket);
    bool writable = false;
    if (connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0) {
        pollfd ready{fd, POLLOUT, 0};
        writable = poll(&ready, 1, 0) == 1 && (ready.revents & POLLOUT) != 0;
    }
    close(fd);
    return writable;
}

}  // namespace

bool SendToSystemLog(const ClearEvent& event) {
    if (!JournalTakesAnEntryNow()) return false;
    const SendV send = LoadedSendV();
    if (send == nullptr) return false;
    const int priority = IsErrorEvent(event.kind) ? Error : Notice;
    std::vector<std::string> fields = {
        "MESSAGE=" + event.message,
        std::string("MESSAGE_ID=") + ClearMessageId(event.kind),
        "PRIORITY=" + std::to_string(priority),
        "SYSLOG_IDENTIFIER=" + event.program,
    };
    for (const ClearEventField& field : event.fields)
        fields.push_back(field.name + '=' + field.value);
    std::vector<iovec> parts;
    for (std::string& field : fields) parts.push_back({field.data(), field.size()});
    return send(parts.data(), static_cast<int>(parts.size())) >= 0;
}

}  // namespace razidoziv
