#pragma once

// A stand-in for kernel32's serial calls: ports that exist or not, that another program holds,
// that refuse parity or are no communications device, and a record of every call made. The
// mode-string parser is the system's own.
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
        bool readFails = false;      // the line hung up
        COMMTIMEOUTS timeouts{};
        DCB state{};
        std::string input;
        std::string written;
        bool open = false;
    };

    Port& AddPort(const std::string& name);
    Port& port(const std::string& name) { return ports_.at(name); }
    void FailCreateWith(DWORD error) { createError_ = error; }

    std::vector<std::string> calls;  // one line per call, arguments written out

    HANDLE CreateFileA(const char* name, DWORD access, DWORD share, DWORD creation,
                       DWORD flags) override;
    BOOL GetCommTimeouts(HANDLE handle, COMMTIMEOUTS* timeouts) override;
    BOOL SetCommTimeouts(HANDLE handle, COMMTIMEOUTS* timeouts) override;
    BOOL GetCommState(HANDLE handle, DCB* state) override;
    BOOL BuildCommDCBA(const char* mode, DCB* state) override;
    BOOL SetCommState(HANDLE handle, DCB* state) override;
    BOOL WriteFile(HANDLE handle, const void* bytes, DWORD count, DWORD* written) override;
    BOOL ReadFile(HANDLE handle, void* bytes, DWORD count, DWORD* read) override;
    BOOL PurgeComm(HANDLE handle, DWORD flags) override;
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
