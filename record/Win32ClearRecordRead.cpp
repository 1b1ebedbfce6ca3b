// The record of clears read back on Windows, by the writer's rules: only a file on disk is
// read, never a folder or through a link (reparse point), shared so writers go on appending.
#include <windows.h>

#include <chrono>
#include <string>
#include <string_view>
#include <thread>

#include "ClearRecordFileRead.h"
#include "Win32Wide.h"

namespace razidoziv {

namespace {

constexpr auto LockWait = std::chrono::seconds(1);
constexpr auto LockRetry = std::chrono::milliseconds(10);

// A writer locks the whole file for one write, and the locked bytes cannot be read meanwhile;
// a shared lock waits for it. False when a writer held it longer than a write takes.
bool WaitForWriters(HANDLE file, OVERLAPPED& whole) {
    const auto end = std::chrono::steady_clock::now() + LockWait;
    for (;;) {
        if (LockFileEx(file, LOCKFILE_FAIL_IMMEDIATELY, 0, MAXDWORD, MAXDWORD, &whole)) return true;
        if (std::chrono::steady_clock::now() >= end) return false;
        std::this_thread::sleep_for(LockRetry);
    }
}

bool ReadPieces(HANDLE file, const RecordBytesVisitor& take) {
    std::string buffer(1u << 16, '\0');
    for (;;) {
        DWORD got = 0;
        if (!ReadFile(file, buffer.data(), static_cast<DWORD>(buffer.size()), &got, nullptr)) {
            return false;
        }
        if (got == 0) return true;
        if (!take(std::string_view(buffer.data(), got))) return true;
    }
}

}  // namespace

RecordFileState ReadRecordFile(const std::string& path, const RecordBytesVisitor& take,
                               std::string& systemText) {
    systemText.clear();
    const std::wstring wide = WideOfUtf8(path);
    const DWORD attributes = GetFileAttributesW(wide.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        const DWORD error = GetLastError();
        if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND) {
            return RecordFileState::Missing;
        }
        systemText = std::to_string(error);
        return RecordFileState::Failed;
    }
    if (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) {
        return RecordFileState::Refused;
    }
    const HANDLE file =
        CreateFileW(wide.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        systemText = std::to_string(GetLastError());
        return RecordFileState::Failed;
    }
    RecordFileState state = RecordFileState::Refused;
    BY_HANDLE_FILE_INFORMATION info{};
    if (GetFileType(file) == FILE_TYPE_DISK && GetFileInformationByHandle(file, &info) &&
        !(info.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT))) {
        // Read once no writer is in the middle of a line.
        OVERLAPPED whole{};
        const bool locked = WaitForWriters(file, whole);
        if (ReadPieces(file, take)) {
            state = RecordFileState::Read;
        } else {
            systemText = std::to_string(GetLastError());
            state = RecordFileState::Failed;
        }
        if (locked) UnlockFileEx(file, 0, MAXDWORD, MAXDWORD, &whole);
    }
    CloseHandle(file);
    return state;
}

}  // namespace razidoziv
