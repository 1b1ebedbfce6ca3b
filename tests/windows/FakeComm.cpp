#include "FakeComm.h"

#include <algorithm>
#include <cstdio>

namespace razidoziv::test {
namespace {

constexpr ULONG_PTR Pending = STATUS_PENDING;
constexpr ULONG_PTR Cancelled = 0xC0000120;  // STATUS_CANCELLED
constexpr ULONG_PTR Failed = 0xC000014B;     // STATUS_PIPE_BROKEN

BOOL Start(OVERLAPPED* overlapped, DWORD& lastError) {
    ::ResetEvent(overlapped->hEvent);
    overlapped->Internal = Pending;
    overlapped->InternalHigh = 0;
    lastError = ERROR_IO_PENDING;
    return FALSE;
}

void End(OVERLAPPED* overlapped, ULONG_PTR status, DWORD transferred) {
    overlapped->Internal = status;
    overlapped->InternalHigh = transferred;
    ::SetEvent(overlapped->hEvent);
}

}  // namespace

std::string TimeoutsText(const COMMTIMEOUTS& t) {
    return std::to_string(t.ReadIntervalTimeout) + ',' +
           std::to_string(t.ReadTotalTimeoutMultiplier) + ',' +
           std::to_string(t.ReadTotalTimeoutConstant) + ',' +
           std::to_string(t.WriteTotalTimeoutMultiplier) + ',' +
           std::to_string(t.WriteTotalTimeoutConstant);
}

std::string StateText(const DCB& state) {
    // Indexed by the DCB parity codes 0 to 4: EVENPARITY is 2 and gives 'e'. The range check keeps
    // a larger value from reading past the letters.
    static constexpr char Parities[] = "noems";
    const char parity = state.Parity < 5 ? Parities[state.Parity] : '?';
    const char* stop = state.StopBits == ONESTOPBIT    ? "1"
                       : state.StopBits == TWOSTOPBITS ? "2"
                                                       : "1.5";
    return std::to_string(state.BaudRate) + ',' + parity + ',' +
           std::to_string(static_cast<int>(state.ByteSize)) + ',' + stop;
}

FakeComm::Port& FakeComm::AddPort(const std::string& name) {
    // Adding a name again returns the same port with only these three settings reset. Map nodes do
    // not move, so the reference stays valid as more ports are added.
    Port& added = ports_[name];
    added.state.DCBlength = sizeof(DCB);
    // Parity and stop bits stay zero, which are NOPARITY and ONESTOPBIT, so a new port reads as
    // "9600,n,8,1".
    added.state.BaudRate = 9600;
    added.state.ByteSize = 8;
    return added;
}

FakeComm::Port* FakeComm::PortOf(HANDLE handle) {
    const auto found = handles_.find(handle);
    return found == handles_.end() ? nullptr : &ports_.at(found->second);
}

HANDLE FakeComm::CreateFileA(const char* name, DWORD access, DWORD share, DWORD creation,
                             DWORD flags) {
    char line[160];
    std::snprintf(line, sizeof line, "CreateFileA %s access=%lX share=%lu creation=%lu flags=%lu",
                  name, static_cast<unsigned long>(access), static_cast<unsigned long>(share),
                  static_cast<unsigned long>(creation), static_cast<unsigned long>(flags));
    // Recorded before the outcome is decided, so refused opens are listed too.
    calls.push_back(line);
    const auto found = ports_.find(name);
    // The first match wins: an error set by FailCreateWith hides the port's own condition, and the
    // missing-port test must come before found is dereferenced. Success stores 0.
    lastError_ = createError_ != 0                                   ? createError_
                 : found == ports_.end()                             ? ERROR_FILE_NOT_FOUND
                 : found->second.heldElsewhere || found->second.open ? ERROR_ACCESS_DENIED
                                                                     : 0;
    if (lastError_ != 0) return INVALID_HANDLE_VALUE;
    found->second.open = true;
    // Numbers are not reused, so a closed handle finds no port even after the same port is opened
    // again.
    const HANDLE handle = reinterpret_cast<HANDLE>(static_cast<INT_PTR>(nextHandle_++));
    handles_[handle] = name;
    return handle;
}

BOOL FakeComm::GetCommTimeouts(HANDLE handle, COMMTIMEOUTS* timeouts) {
    calls.push_back("GetCommTimeouts");
    Port* port = PortOf(handle);
    if (port == nullptr || !port->commDevice) {
        // An unknown handle gets this error as well; in the other calls it returns FALSE and
        // leaves the last error as it was.
        lastError_ = ERROR_INVALID_FUNCTION;
        return FALSE;
    }
    *timeouts = port->timeouts;
    return TRUE;
}

BOOL FakeComm::SetCommTimeouts(HANDLE handle, COMMTIMEOUTS* timeouts) {
    calls.push_back("SetCommTimeouts " + TimeoutsText(*timeouts));
    Port* port = PortOf(handle);
    if (port == nullptr) return FALSE;
    port->timeouts = *timeouts;
    return TRUE;
}

BOOL FakeComm::GetCommState(HANDLE handle, DCB* state) {
    calls.push_back("GetCommState length=" + std::to_string(state->DCBlength));
    Port* port = PortOf(handle);
    if (port == nullptr) return FALSE;
    *state = port->state;
    return TRUE;
}

BOOL FakeComm::BuildCommDCBA(const char* mode, DCB* state) {
    calls.push_back(std::string("BuildCommDCBA ") + mode);
    return Win32CommCalls::BuildCommDCBA(mode, state);
}

// A refused parity still leaves the speed set, as Wine's pseudo-terminals do.
BOOL FakeComm::SetCommState(HANDLE handle, DCB* state) {
    calls.push_back("SetCommState " + StateText(*state));
    Port* port = PortOf(handle);
    if (port == nullptr) return FALSE;
    if (port->refusesParity && state->Parity != NOPARITY) {
        // Only the speed is taken: "57600,e,8,1" asked of a port at "9600,n,8,1" leaves
        // "57600,n,8,1" and returns FALSE.
        port->state.BaudRate = state->BaudRate;
        lastError_ = ERROR_INVALID_PARAMETER;
        return FALSE;
    }
    port->state = *state;
    return TRUE;
}

BOOL FakeComm::WriteFile(HANDLE handle, const void* bytes, DWORD count, OVERLAPPED* overlapped) {
    calls.push_back("WriteFile " + std::to_string(count));
    Port* port = PortOf(handle);
    if (port == nullptr) return FALSE;
    if (port->writeStalls) {
        port->pendingWrite = overlapped;
        return Start(overlapped, lastError_);
    }
    const DWORD written = std::min(count, port->writeRoom);
    port->written.append(static_cast<const char*>(bytes), written);
    End(overlapped, 0, written);
    return TRUE;
}

BOOL FakeComm::ReadFile(HANDLE handle, void* bytes, DWORD count, OVERLAPPED* overlapped) {
    Port* port = PortOf(handle);
    if (port == nullptr || port->readFails) {
        calls.push_back("ReadFile " + std::to_string(count) + " failed");
        lastError_ = ERROR_BROKEN_PIPE;
        return FALSE;
    }
    if (port->input.empty()) {
        calls.push_back("ReadFile " + std::to_string(count) + " pending");
        port->pendingRead = overlapped;
        port->readInto = static_cast<char*>(bytes);
        return Start(overlapped, lastError_);
    }
    calls.push_back("ReadFile " + std::to_string(count));
    const DWORD taken = std::min<DWORD>(count, static_cast<DWORD>(port->input.size()));
    std::copy_n(port->input.data(), taken, static_cast<char*>(bytes));
    port->input.erase(0, taken);
    End(overlapped, 0, taken);
    return TRUE;
}

BOOL FakeComm::GetOverlappedResult(HANDLE handle, OVERLAPPED* overlapped, DWORD* transferred,
                                   BOOL wait) {
    if (wait) calls.push_back("GetOverlappedResult wait");
    *transferred = 0;
    if (PortOf(handle) == nullptr) {
        lastError_ = ERROR_INVALID_HANDLE;
        return FALSE;
    }
    if (overlapped->Internal == Pending) {
        waitedForever = waitedForever || wait;
        lastError_ = ERROR_IO_INCOMPLETE;
        return FALSE;
    }
    *transferred = static_cast<DWORD>(overlapped->InternalHigh);
    if (overlapped->Internal == 0) return TRUE;
    lastError_ = overlapped->Internal == Cancelled ? ERROR_OPERATION_ABORTED : ERROR_BROKEN_PIPE;
    return FALSE;
}

BOOL FakeComm::CancelIoEx(HANDLE handle, OVERLAPPED* overlapped) {
    calls.push_back("CancelIoEx");
    Port* port = PortOf(handle);
    if (port != nullptr && overlapped != nullptr) {
        for (OVERLAPPED** pending : {&port->pendingRead, &port->pendingWrite}) {
            if (*pending != overlapped) continue;
            End(overlapped, Cancelled, 0);
            *pending = nullptr;
            return TRUE;
        }
    }
    lastError_ = ERROR_NOT_FOUND;
    return FALSE;
}

void FakeComm::Arrive(const std::string& name, const std::string& bytes) {
    Port& line = ports_.at(name);
    line.input += bytes;
    if (line.pendingRead == nullptr || line.input.empty()) return;
    *line.readInto = line.input[0];
    line.input.erase(0, 1);
    End(line.pendingRead, 0, 1);
    line.pendingRead = nullptr;
}

void FakeComm::HangUp(const std::string& name) {
    Port& line = ports_.at(name);
    line.readFails = true;
    if (line.pendingRead == nullptr) return;
    End(line.pendingRead, Failed, 0);
    line.pendingRead = nullptr;
}

BOOL FakeComm::PurgeComm(HANDLE handle, DWORD flags) {
    calls.push_back("PurgeComm " + std::to_string(flags));
    Port* port = PortOf(handle);
    if (port == nullptr) return FALSE;
    // Other flags are recorded but change nothing.
    if ((flags & PURGE_RXCLEAR) != 0) port->input.clear();
    return TRUE;
}

BOOL FakeComm::ClearCommError(HANDLE handle, DWORD* errors, COMSTAT* status) {
    *errors = 0;
    *status = COMSTAT{};
    Port* port = PortOf(handle);
    if (port == nullptr || port->readFails) {
        lastError_ = ERROR_BROKEN_PIPE;
        return FALSE;
    }
    status->cbInQue = static_cast<DWORD>(port->input.size());
    return TRUE;
}

BOOL FakeComm::CloseHandle(HANDLE handle) {
    calls.push_back("CloseHandle");
    Port* port = PortOf(handle);
    if (port == nullptr) return FALSE;
    closedWhilePending =
        closedWhilePending || port->pendingRead != nullptr || port->pendingWrite != nullptr;
    port->pendingRead = port->pendingWrite = nullptr;
    port->open = false;
    handles_.erase(handle);
    return TRUE;
}

}  // namespace razidoziv::test
