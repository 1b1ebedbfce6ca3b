// The clears' entries read back from the systemd journal through libsystemd's sd-journal API.
// As for sending, libsystemd is opened when the journal is first read rather than linked to
// the programs, so that a start does not pay for it.
#include <dlfcn.h>
#include <pwd.h>
#include <sys/stat.h>
#include <systemd/sd-journal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <string_view>

#include "ClearJournal.h"
#include "ClearMessageIds.h"
#include "RecordColumns.h"
#include "RecordVerification.h"
#include "RecordWords.h"

namespace razidoziv {

namespace {

constexpr char SystemdLibrary[] = "libsystemd.so.0";

// The few calls of sd-journal the reading needs, loaded once.
struct SdJournal {
    decltype(&sd_journal_open) open = nullptr;
    decltype(&sd_journal_open_directory) openDirectory = nullptr;
    decltype(&sd_journal_close) close = nullptr;
    decltype(&sd_journal_add_match) addMatch = nullptr;
    decltype(&sd_journal_add_disjunction) addDisjunction = nullptr;
    decltype(&sd_journal_set_data_threshold) setDataThreshold = nullptr;
    decltype(&sd_journal_seek_realtime_usec) seekRealtimeUsec = nullptr;
    decltype(&sd_journal_seek_cursor) seekCursor = nullptr;
    decltype(&sd_journal_test_cursor) testCursor = nullptr;
    decltype(&sd_journal_next) next = nullptr;
    decltype(&sd_journal_get_cursor) getCursor = nullptr;
    decltype(&sd_journal_get_realtime_usec) getRealtimeUsec = nullptr;
    decltype(&sd_journal_restart_data) restartData = nullptr;
    // sd_journal_enumerate_available_data where libsystemd has it (systemd 246 on): it passes
    // over a field it cannot decompress instead of ending the entry there.
    decltype(&sd_journal_enumerate_data) enumerateData = nullptr;
    std::string error;  // why it could not be loaded
};

template <typename Function>
bool Load(void* library, const char* name, Function& function) {
    function = reinterpret_cast<Function>(dlsym(library, name));
    return function != nullptr;
}

const SdJournal& Loaded() {
    static const SdJournal loaded = [] {
        SdJournal sd;
        void* library = dlopen(SystemdLibrary, RTLD_NOW | RTLD_LOCAL);
        if (library == nullptr) {
            const char* why = dlerror();
            sd.error = why != nullptr ? why : SystemdLibrary;
            return sd;
        }
        const bool all = Load(library, "sd_journal_open", sd.open) &&
                         Load(library, "sd_journal_open_directory", sd.openDirectory) &&
                         Load(library, "sd_journal_close", sd.close) &&
                         Load(library, "sd_journal_add_match", sd.addMatch) &&
                         Load(library, "sd_journal_add_disjunction", sd.addDisjunction) &&
                         Load(library, "sd_journal_set_data_threshold", sd.setDataThreshold) &&
                         Load(library, "sd_journal_seek_realtime_usec", sd.seekRealtimeUsec) &&
                         Load(library, "sd_journal_seek_cursor", sd.seekCursor) &&
                         Load(library, "sd_journal_test_cursor", sd.testCursor) &&
                         Load(library, "sd_journal_next", sd.next) &&
                         Load(library, "sd_journal_get_cursor", sd.getCursor) &&
                         Load(library, "sd_journal_get_realtime_usec", sd.getRealtimeUsec) &&
                         Load(library, "sd_journal_restart_data", sd.restartData) &&
                         (Load(library, "sd_journal_enumerate_available_data", sd.enumerateData) ||
                          Load(library, "sd_journal_enumerate_data", sd.enumerateData));
        if (!all) {
            const char* why = dlerror();
            sd.error = why != nullptr ? why : "libsystemd lacks a call of sd-journal";
            sd.open = nullptr;
        }
        return sd;
    }();
    return loaded;
}

std::string SystemText(int negativeErrno) {
    return std::strerror(-negativeErrno);
}

std::string MachineId() {
    std::ifstream file("/etc/machine-id");
    std::string id;
    std::getline(file, id);
    return id;
}

// sd_journal_open passes over the files a user may not read and shows the rest, so a user
// outside the journal's groups would see none of the clears and take them all for missing.
// Empty when the machine's journal can be read (or there is none).
std::string SystemJournalRefused() {
    if (geteuid() == 0) return {};
    const std::string id = MachineId();
    if (id.empty()) return {};
    for (const char* folder : {"/var/log/journal/", "/run/log/journal/"}) {
        const std::string file = folder + id + "/system.journal";
        if (access(file.c_str(), R_OK) != 0 && errno != ENOENT) {
            return file + ": " + std::strerror(errno) +
                   "; members of the groups systemd-journal or adm may read the journal";
        }
    }
    return {};
}

// The field's value when data is NAME=value.
void KeepField(const void* data, std::size_t length, JournalClearEntry& entry) {
    const std::string_view field(static_cast<const char*>(data), length);
    const std::size_t equals = field.find('=');
    if (equals == std::string_view::npos) return;
    std::string name(field.substr(0, equals));
    std::string value(field.substr(equals + 1));
    if (name == "_BOOT_ID") {
        entry.bootId = value;
    } else if (name == "_UID") {
        entry.uid = value;
    } else if (name == "_COMM") {
        entry.comm = value;
    } else if (name == "_EXE") {
        entry.exe = value;
    } else if (name == "_SYSTEMD_UNIT") {
        entry.unit = value;
    }
    entry.fields.insert_or_assign(std::move(name), std::move(value));
}

// Matches on different fields must all hold, matches on the same field are alternatives; a
// disjunction (sd_journal_add_disjunction) closes one such set, and an entry of either is read.
bool AddMatch(const SdJournal& sd, sd_journal* journal, const std::string& name,
              const std::string& value, std::string& error) {
    const std::string match = name + '=' + value;
    const int added = sd.addMatch(journal, match.data(), match.size());
    if (added < 0) error = SystemText(added);
    return added >= 0;
}

// sd-journal maps its files in windows of 8 MB and keeps up to 64 of them mapped, so reading a
// million entries through one handle holds hundreds of megabytes of the files' pages. The
// reading lets its handle go every ReopenEvery entries and takes up again after the last
// entry's cursor, so that only the pages of the entries since are held.
constexpr std::size_t ReopenEvery = 5000;

// One open handle on the journal, its matches added.
class Handle {
  public:
    Handle(const SdJournal& sd, const std::string& dir, const JournalSelection& selection)
        : sd_(sd), dir_(dir), selection_(selection) {}
    ~Handle() { Close(); }
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;

    sd_journal* get() const { return journal_; }

    bool Open(std::string& error) {
        Close();
        const int opened = dir_.empty() ? sd_.open(&journal_, SD_JOURNAL_LOCAL_ONLY)
                                        : sd_.openDirectory(&journal_, dir_.c_str(), 0);
        if (opened < 0) {
            journal_ = nullptr;
            error = (dir_.empty() ? std::string() : dir_ + ": ") + SystemText(opened);
            return false;
        }
        // One term for the clears by id, one for the lines by time; either, when both.
        const bool byClear = !selection_.clears.empty();
        const bool byTime = !selection_.times.empty();
        if ((byClear || !byTime) &&
            !AddTerm(selection_.clears, ColumnRow(ColumnClear).field, error))
            return false;
        if (byClear && byTime) {
            const int added = sd_.addDisjunction(journal_);
            if (added < 0) {
                error = SystemText(added);
                return false;
            }
        }
        if (byTime && !AddTerm(selection_.times, ColumnRow(ColumnTime).field, error)) return false;
        sd_.setDataThreshold(journal_, 0);  // every field whole
        return true;
    }

    void Close() {
        if (journal_ != nullptr) sd_.close(journal_);
        journal_ = nullptr;
    }

  private:
    // The tool's MESSAGE_IDs, the module, and any of the values of the field.
    bool AddTerm(const std::vector<std::string>& values, const char* field, std::string& error) {
        for (const char* id : ClearMessageIds) {
            if (!AddMatch(sd_, journal_, "MESSAGE_ID", id, error)) return false;
        }
        if (!selection_.serial.empty() &&
            !AddMatch(sd_, journal_, ColumnRow(ColumnSerial).field, selection_.serial, error)) {
            return false;
        }
        for (const std::string& value : values) {
            if (!AddMatch(sd_, journal_, field, value, error)) return false;
        }
        return true;
    }

    const SdJournal& sd_;
    const std::string& dir_;
    const JournalSelection& selection_;
    sd_journal* journal_ = nullptr;
};

JournalClearEntry EntryAt(const SdJournal& sd, sd_journal* journal) {
    JournalClearEntry entry;
    char* cursor = nullptr;
    if (sd.getCursor(journal, &cursor) >= 0 && cursor != nullptr) {
        entry.cursor = cursor;
        std::free(cursor);
    }
    sd.getRealtimeUsec(journal, &entry.realtimeUs);
    sd.restartData(journal);
    const void* data = nullptr;
    std::size_t length = 0;
    while (sd.enumerateData(journal, &data, &length) > 0) KeepField(data, length, entry);
    return entry;
}

bool ReadEntries(const SdJournal& sd, const std::string& dir, const JournalSelection& selection,
                 const ClearEntryVisitor& visit, std::string& error) {
    Handle handle(sd, dir, selection);
    if (!handle.Open(error)) return false;
    if (selection.sinceUs) {
        const int sought = sd.seekRealtimeUsec(handle.get(), *selection.sinceUs);
        if (sought < 0) {
            error = SystemText(sought);
            return false;
        }
    }
    std::size_t sinceOpened = 0;
    std::string last;  // the cursor of the last entry read
    for (;;) {
        int next = 0;
        if (sinceOpened == ReopenEvery && !last.empty()) {
            sinceOpened = 0;
            if (!handle.Open(error)) return false;
            const int sought = sd.seekCursor(handle.get(), last.c_str());
            if (sought < 0) {
                error = SystemText(sought);
                return false;
            }
            next = sd.next(handle.get());
            // At the last entry read again, unless it has gone meanwhile (a file removed).
            if (next > 0 && sd.testCursor(handle.get(), last.c_str()) > 0)
                next = sd.next(handle.get());
        } else {
            next = sd.next(handle.get());
        }
        if (next < 0) {
            error = SystemText(next);
            return false;
        }
        if (next == 0) return true;
        JournalClearEntry entry = EntryAt(sd, handle.get());
        last = entry.cursor;
        ++sinceOpened;
        visit(std::move(entry));
    }
}

}  // namespace

bool LogNamesTheSender() {
    return true;
}

// journald runs where its socket is, and has run where it kept the machine's journal; both are
// root's, out of an operator's reach.
LogWitness LogWitnessHere() {
    struct stat info {};
    if (stat("/run/systemd/journal/socket", &info) == 0) return LogWitness::Journal;
    const std::string id = MachineId();
    for (const char* folder : {"/var/log/journal/", "/run/log/journal/"}) {
        if (!id.empty() && stat((folder + id).c_str(), &info) == 0) return LogWitness::Journal;
    }
    return LogWitness::NoLog;
}

// journald writes _UID in decimal digits; anything else (a sign, spaces, a zero byte, a number
// past uid_t, which strtoul would take or wrap) is no user of this machine.
std::string UserOfSender(const std::string& uid) {
    if (uid.empty() || uid.size() > 10 || uid.find_first_not_of("0123456789") != std::string::npos)
        return uid;
    const unsigned long long number = std::strtoull(uid.c_str(), nullptr, 10);
    if (number > static_cast<uid_t>(-1)) return uid;
    const passwd* user = getpwuid(static_cast<uid_t>(number));
    return user != nullptr && user->pw_name != nullptr ? user->pw_name : uid;
}

std::optional<ServiceSender> ServiceSenderHere() {
    const passwd* user = getpwnam(ServiceUser);
    if (user == nullptr) return std::nullopt;
    return ServiceSender{std::to_string(user->pw_uid)};
}

bool ReadClearEntries(const std::string& dir, const JournalSelection& selection,
                      const ClearEntryVisitor& visit, std::string& error) {
    error.clear();
    const SdJournal& sd = Loaded();
    if (sd.open == nullptr) {
        error = sd.error;
        return false;
    }
    if (dir.empty()) {
        error = SystemJournalRefused();
        if (!error.empty()) return false;
    } else {
        struct stat info {};
        if (stat(dir.c_str(), &info) != 0) {
            error = dir + ": " + std::strerror(errno);
            return false;
        }
        if (!S_ISDIR(info.st_mode)) {
            error = dir + ": " + std::strerror(ENOTDIR);
            return false;
        }
    }
    return ReadEntries(sd, dir, selection, visit, error);
}

}  // namespace razidoziv
