#pragma once

// A stand-in for kernel32's serial calls: ports that exist or not, that another program holds,
// that refuse parity or are no communications device, and a record of every call made. The
// mode-string parser is the system's own. Reads and writes are overlapped, as on a port opened
// for it: a read with nothing there stays pending until Arrive or HangUp ends it, a stalled
// write until it is called off, and each signals its OVERLAPPED's (real) event when it ends.
#include <map>
#include <string>
#include <vector>

#include "Win32Comm.h"

namespace razidoziv::test {

class FakeComm final : public Win32CommCalls {
  public:
    struct Port {
        bool heldElsewhere = false;  // another program has it open
        bool commDevice = true;      // false: its time-outs cannot be read
        bool refusesParity = false;  // like an emulator's pseudo-terminal
        DWORD writeRoom = MAXDWORD;  // bytes a write takes before its time-out runs out
        bool writeStalls = false;    // a write stays pending (a line that does not drain)
        bool readFails = false;      // the line hung up
        COMMTIMEOUTS timeouts{};
        DCB state{};
        std::string input;
        std::string written;
        bool open = false;
        OVERLAPPED* pendingRead = nullptr;
        char* readInto = nullptr;
        OVERLAPPED* pendingWrite = nullptr;
    };

    Port& AddPort(const std::string& name);
    Port& port(const std::string& name) { return ports_.at(name); }
    void FailCreateWith(DWORD error) { createError_ = error; }
    // Bytes come in on the line: a pending read takes the first of them.
    void Arrive(const std::string& name, const std::string& bytes);
    // The line hangs up: a pending read ends with an error, and every read after it fails.
    void HangUp(const std::string& name);

    // One line per call, arguments written out; GetOverlappedResult only when it waits, and
    // ClearCommError never (both are looks, made at every read).
    std::vector<std::string> calls;
    bool waitedForever = false;       // a wait for an operation that nothing would ever end
    bool closedWhilePending = false;  // a handle closed with an operation still in progress

    HANDLE CreateFileA(const char* name, DWORD access, DWORD share, DWORD creation,
                       DWORD flags) override;
    BOOL GetCommTimeouts(HANDLE handle, COMMTIMEOUTS* timeouts) override;
    BOOL SetCommTimeouts(HANDLE handle, COMMTIMEOUTS* timeouts) override;
    BOOL GetCommState(HANDLE handle, DCB* state) override;
    BOOL BuildCommDCBA(const char* mode, DCB* state) override;
    BOOL SetCommState(HANDLE handle, DCB* state) override;
    BOOL WriteFile(HANDLE handle, const void* bytes, DWORD count, OVERLAPPED* overlapped) override;
    BOOL ReadFile(HANDLE handle, void* bytes, DWORD count, OVERLAPPED* overlapped) override;
    BOOL GetOverlappedResult(HANDLE handle, OVERLAPPED* overlapped, DWORD* transferred,
                             BOOL wait) override;
    BOOL CancelIoEx(HANDLE handle, OVERLAPPED* overlapped) override;
    BOOL PurgeComm(HANDLE handle, DWORD flags) override;
    BOOL ClearCommError(HANDLE handle, DWORD* errors, COMSTAT* status) override;
    BOOL CloseHandle(HANDLE handle) override;
    DWORD GetLastError() override { return lastError_; }

  private:
    Port* PortOf(HANDLE handle);

    std::map<std::string, Port> ports_;
    std::map<HANDLE, std::string> handles_;
    DWORD createError_ = 0;
    DWORD lastError_ = 0;
    int nextHandle_ = 100;
};

std::string TimeoutsText(const COMMTIMEOUTS& timeouts);  // "0,0,1,0,250"
std::string StateText(const DCB& state);                 // "57600,e,8,1"

}  // namespace razidoziv::test
