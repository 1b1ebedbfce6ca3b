// The record of clears on Windows. Lines are only ever appended (the handle has append rights
// only), each in one write under a lock of the whole file, so records written by two programs
// at once never mix; only a file on disk is written, never a folder or through a link, and the
// lock is waited for a second at most.
#include <windows.h>

#include <chrono>
#include <string>
#include <thread>

#include "ClearRecordPlace.h"
#include "Win32Wide.h"

namespace razidoziv {

namespace {

constexpr auto LockWait = std::chrono::seconds(1);
constexpr auto LockRetry = std::chrono::milliseconds(10);

std::string SystemText(DWORD error) {
    wchar_t* text = nullptr;
    FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, error, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    if (text == nullptr) return std::to_string(error);
    std::wstring words(text);
    LocalFree(text);
    while (!words.empty() &&
           (words.back() == L'\r' || words.back() == L'\n' || words.back() == L' '))
        words.pop_back();
    return Utf8OfWide(words);
}

RecordFailure FailureOf(DWORD error) {
    switch (error) {
        case ERROR_ACCESS_DENIED:
        case ERROR_WRITE_PROTECT:
            return {RecordFailure::Denied, {}};
        case ERROR_SHARING_VIOLATION:
        case ERROR_LOCK_VIOLATION:
            return {RecordFailure::Locked, {}};
        default:
            return {RecordFailure::NotWritten, SystemText(error)};
    }
}

bool IsFolder(const std::wstring& path) {
    const DWORD attributes = GetFileAttributesW(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

// Every folder on the way to the file; a part that cannot be made (a drive, a share) may well
// be there already, so only the last one decides.
bool MakeFolders(const std::wstring& file, RecordFailure& failure) {
    const std::size_t last = file.find_last_of(L"\\/");
    if (last == std::wstring::npos) return true;
    const std::wstring folder = file.substr(0, last);
    DWORD error = ERROR_SUCCESS;
    for (std::size_t at = folder.find_first_of(L"\\/");;
         at = folder.find_first_of(L"\\/", at + 1)) {
        const std::wstring part = folder.substr(0, at);
        if (!part.empty() && !IsFolder(part) && !CreateDirectoryW(part.c_str(), nullptr)) {
            error = GetLastError();
        }
        if (at == std::wstring::npos) break;
    }
    if (IsFolder(folder)) return true;
    failure = {RecordFailure::NoFolder, error == ERROR_SUCCESS ? std::string() : SystemText(error)};
    return false;
}

// A folder or a link (reparse point) at the path is refused, never followed.
HANDLE OpenRegularFile(const std::wstring& path, RecordFailure& failure) {
    const DWORD attributes = GetFileAttributesW(path.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES &&
        (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT))) {
        failure = {RecordFailure::NotAFile, {}};
        return INVALID_HANDLE_VALUE;
    }
    const HANDLE file = CreateFileW(path.c_str(), FILE_APPEND_DATA | FILE_READ_ATTRIBUTES,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_ALWAYS,
                                    FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        failure = FailureOf(GetLastError());
        return INVALID_HANDLE_VALUE;
    }
    BY_HANDLE_FILE_INFORMATION info{};
    if (GetFileType(file) != FILE_TYPE_DISK || !GetFileInformationByHandle(file, &info) ||
        (info.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT))) {
        CloseHandle(file);
        failure = {RecordFailure::NotAFile, {}};
        return INVALID_HANDLE_VALUE;
    }
    return file;
}

bool Lock(HANDLE file, OVERLAPPED& whole) {
    const auto end = std::chrono::steady_clock::now() + LockWait;
    for (;;) {
        if (LockFileEx(file, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, MAXDWORD,
                       MAXDWORD, &whole)) {
            return true;
        }
        if (std::chrono::steady_clock::now() >= end) return false;
        std::this_thread::sleep_for(LockRetry);
    }
}

// Under the lock, so that of two programs starting a record only one writes the header.
bool WriteAtEnd(HANDLE file, const std::string& header, const std::string& text,
                RecordFailure& failure) {
    LARGE_INTEGER size{};
    if (!GetFileSizeEx(file, &size)) {
        failure = FailureOf(GetLastError());
        return false;
    }
    const std::string bytes = size.QuadPart == 0 ? header + text : text;
    DWORD written = 0;
    if (!WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) ||
        written != bytes.size() || !FlushFileBuffers(file)) {
        failure = FailureOf(GetLastError());
        return false;
    }
    return true;
}

}  // namespace

bool AppendToRecord(const std::string& path, const std::string& header, const std::string& text,
                    RecordFailure& failure) {
    failure = {};
    const std::wstring wide = WideOfUtf8(path);
    if (!MakeFolders(wide, failure)) return false;
    const HANDLE file = OpenRegularFile(wide, failure);
    if (file == INVALID_HANDLE_VALUE) return false;
    OVERLAPPED whole{};
    bool appended = false;
    if (!Lock(file, whole)) {
        failure = {RecordFailure::Locked, {}};
    } else {
        appended = WriteAtEnd(file, header, text, failure);
        UnlockFileEx(file, 0, MAXDWORD, MAXDWORD, &whole);
    }
    CloseHandle(file);
    return appended;
}

}  // namespace razidoziv
