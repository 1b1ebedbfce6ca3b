#pragma once

// The kernel32 calls the Windows serial device makes, behind an interface so that tests can
// watch them, and stand in for what an emulator cannot show (exclusive open, parity).
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
// The fine timer, which needs the types of windows.h.
#include <mmsystem.h>

#include <memory>
#include <string>

#include "SerialDevice.h"

namespace razidoziv {

class Win32CommCalls {
  public:
    virtual ~Win32CommCalls() = default;
    virtual HANDLE CreateFileA(const char* name, DWORD access, DWORD share, DWORD creation,
                               DWORD flags);
    virtual BOOL GetCommTimeouts(HANDLE port, COMMTIMEOUTS* timeouts);
    virtual BOOL SetCommTimeouts(HANDLE port, COMMTIMEOUTS* timeouts);
    virtual BOOL GetCommState(HANDLE port, DCB* state);
    virtual BOOL BuildCommDCBA(const char* mode, DCB* state);
    virtual BOOL SetCommState(HANDLE port, DCB* state);
    // The port is opened for overlapped operation: reads and writes finish through
    // GetOverlappedResult, and their event is signalled when they do.
    virtual BOOL WriteFile(HANDLE port, const void* bytes, DWORD count, OVERLAPPED* overlapped);
    virtual BOOL ReadFile(HANDLE port, void* bytes, DWORD count, OVERLAPPED* overlapped);
    virtual BOOL GetOverlappedResult(HANDLE port, OVERLAPPED* overlapped, DWORD* transferred,
                                     BOOL wait);
    virtual BOOL CancelIoEx(HANDLE port, OVERLAPPED* overlapped);
    virtual BOOL PurgeComm(HANDLE port, DWORD flags);
    virtual BOOL ClearCommError(HANDLE port, DWORD* errors, COMSTAT* status);
    virtual BOOL CloseHandle(HANDLE port);
    virtual DWORD GetLastError();
};

// The time-outs while a port is open: a read waits until its byte has come, however long (the
// device reads only what is waiting, and reads ahead while the loop waits: the read of the next
// byte is what a wait watches); a write gives up after about WriteLimitMs.
COMMTIMEOUTS WorkingTimeouts();

// "19200,e,8,1": the mode string BuildCommDCBA reads.
std::string ModeStringOf(const LineSettings& settings);

// Why CreateFileA failed, from its GetLastError code.
OpenFailure FailureOfWin32Error(DWORD error);

// The system's message for an error code, in UTF-8, without the line end it comes with.
std::string SystemErrorText(DWORD error);

// A serial device on the given calls; MakeSystemSerialDevice uses kernel32's own.
std::unique_ptr<SerialDevice> MakeWin32SerialDevice(std::shared_ptr<Win32CommCalls> calls);

}  // namespace razidoziv
