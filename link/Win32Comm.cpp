// kernel32's serial calls as the Windows serial device uses them, and the translation of
// their error codes into the port's open failures and the system's own words.
#include "Win32Comm.h"

#include <string>

namespace razidoziv {

HANDLE Win32CommCalls::CreateFileA(const char* name, DWORD access, DWORD share, DWORD creation,
                                   DWORD flags) {
    // Share mode and flags come from the caller. The null security attributes keep the handle from
    // being inherited by child processes.
    return ::CreateFileA(name, access, share, nullptr, creation, flags, nullptr);
}

BOOL Win32CommCalls::GetCommTimeouts(HANDLE port, COMMTIMEOUTS* timeouts) {
    return ::GetCommTimeouts(port, timeouts);
}

BOOL Win32CommCalls::SetCommTimeouts(HANDLE port, COMMTIMEOUTS* timeouts) {
    return ::SetCommTimeouts(port, timeouts);
}

BOOL Win32CommCalls::GetCommState(HANDLE port, DCB* state) {
    return ::GetCommState(port, state);
}

BOOL Win32CommCalls::BuildCommDCBA(const char* mode, DCB* state) {
    return ::BuildCommDCBA(mode, state);
}

BOOL Win32CommCalls::SetCommState(HANDLE port, DCB* state) {
    return ::SetCommState(port, state);
}

BOOL Win32CommCalls::WriteFile(HANDLE port, const void* bytes, DWORD count,
                               OVERLAPPED* overlapped) {
    // With an OVERLAPPED given, the byte count may be left null. Callers get it from
    // GetOverlappedResult once the write has ended.
    return ::WriteFile(port, bytes, count, nullptr, overlapped);
}

BOOL Win32CommCalls::ReadFile(HANDLE port, void* bytes, DWORD count, OVERLAPPED* overlapped) {
    return ::ReadFile(port, bytes, count, nullptr, overlapped);
}

BOOL Win32CommCalls::GetOverlappedResult(HANDLE port, OVERLAPPED* overlapped, DWORD* transferred,
                                         BOOL wait) {
    // With wait FALSE, an operation still pending fails with ERROR_IO_INCOMPLETE, which the device
    // tells apart from a real failure.
    return ::GetOverlappedResult(port, overlapped, transferred, wait);
}

BOOL Win32CommCalls::CancelIoEx(HANDLE port, OVERLAPPED* overlapped) {
    return ::CancelIoEx(port, overlapped);
}

BOOL Win32CommCalls::PurgeComm(HANDLE port, DWORD flags) {
    return ::PurgeComm(port, flags);
}

BOOL Win32CommCalls::ClearCommError(HANDLE port, DWORD* errors, COMSTAT* status) {
    return ::ClearCommError(port, errors, status);
}

BOOL Win32CommCalls::CloseHandle(HANDLE port) {
    return ::CloseHandle(port);
}

DWORD Win32CommCalls::GetLastError() {
    // The code belongs to the thread and a later system call may overwrite it, so ask right after
    // the call that failed.
    return ::GetLastError();
}

COMMTIMEOUTS WorkingTimeouts() {
    COMMTIMEOUTS timeouts{};
    // With all three read values at zero a read has no time-out, so the device's one-byte read can
    // stay pending until input ends it.
    timeouts.ReadIntervalTimeout = 0;
    timeouts.ReadTotalTimeoutMultiplier = 0;
    timeouts.ReadTotalTimeoutConstant = 0;
    // A zero multiplier makes the limit the same for any length: 0 * count + WriteLimitMs.
    timeouts.WriteTotalTimeoutMultiplier = 0;
    timeouts.WriteTotalTimeoutConstant = WriteLimitMs;
    return timeouts;
}

std::string ModeStringOf(const LineSettings& settings) {
    return std::to_string(settings.baud) + ',' + settings.parity + ',' +
           std::to_string(settings.dataBits) + ',' + std::to_string(settings.stopBits);
}

// A COM port that another program holds answers ERROR_ACCESS_DENIED, not a sharing
// violation: serial ports are open to every user, so on Windows that code means "in use".
OpenFailure FailureOfWin32Error(DWORD error) {
    switch (error) {
        case ERROR_FILE_NOT_FOUND:
        case ERROR_PATH_NOT_FOUND:
            return OpenFailure::NoDevice;
        case ERROR_ACCESS_DENIED:
        case ERROR_SHARING_VIOLATION:
            return OpenFailure::Busy;
        default:
            return OpenFailure::Other;
    }
}

std::string SystemErrorText(DWORD error) {
    wchar_t* message = nullptr;
    // The system allocates the buffer, so the argument is really the address of the pointer.
    // Inserts such as %1 stay as text, since no arguments are passed for them.
    const DWORD length = ::FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, error, 0, reinterpret_cast<wchar_t*>(&message), 0, nullptr);
    // If no message was found, the length is 0 and the pointer still null, which gives an empty
    // string. The text is copied before the buffer is freed.
    std::wstring wide(message != nullptr ? message : L"", length);
    ::LocalFree(message);
    while (!wide.empty() && (wide.back() == L'\n' || wide.back() == L'\r' || wide.back() == L' '))
        wide.pop_back();
    // A code without a message still gives a text: 99999 would become "error 99999".
    if (wide.empty()) return "error " + std::to_string(error);
    // The first call only measures. The length is passed explicitly, so the size counts no
    // terminating null.
    const int size = ::WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()),
                                           nullptr, 0, nullptr, nullptr);
    std::string text(static_cast<std::size_t>(size), '\0');
    ::WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), text.data(), size,
                          nullptr, nullptr);
    return text;
}

}  // namespace razidoziv
