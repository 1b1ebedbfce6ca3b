// The record of clears on Windows. Lines are only ever appended (the handle has append rights
// only), each in one write under a lock of the whole file, so records written by two programs
// at once never mix; only a file on disk is written, never a folder or through a link, and the
// lock is waited for RecordLockWait at most. Who may read the records is the installer's ACL
// (the machine's) and the profile's (the operator's own, in their local application data).
#include <windows.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <thread>

#include "ClearRecordPlace.h"
#include "Win32Wide.h"

namespace razidoziv {

namespace {

constexpr auto FirstLockRetry = std::chrono::milliseconds(5);
constexpr auto LongestLockRetry = std::chrono::milliseconds(50);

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
    // Read too, to see whether the record ends with a line end.
    const HANDLE file =
        CreateFileW(path.c_str(), FILE_APPEND_DATA | FILE_READ_DATA | FILE_READ_ATTRIBUTES,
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
    const auto end = std::chrono::steady_clock::now() + RecordLockWait;
    auto retry = FirstLockRetry;
    for (;;) {
        if (LockFileEx(file, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, MAXDWORD,
                       MAXDWORD, &whole)) {
            return true;
        }
        const auto now = std::chrono::steady_clock::now();
        if (now >= end) return false;
        std::this_thread::sleep_for(
            std::min<std::chrono::steady_clock::duration>(retry, end - now));
        retry = std::min<std::chrono::milliseconds>(retry * 2, LongestLockRetry);
    }
}

// What completes CRLF after a line cut short; nothing when the record ends with a line end.
bool LineEndWanted(HANDLE file, LONGLONG size, std::string& wanted, RecordFailure& failure) {
    wanted.clear();
    if (size == 0) return true;
    OVERLAPPED at{};
    at.Offset = static_cast<DWORD>((size - 1) & 0xFFFFFFFF);
    at.OffsetHigh = static_cast<DWORD>((size - 1) >> 32);
    char last = 0;
    DWORD got = 0;
    if (!ReadFile(file, &last, 1, &got, &at) || got != 1) {
        failure = FailureOf(GetLastError());
        return false;
    }
    if (last == '\r') wanted = "\n";
    if (last != '\r' && last != '\n') wanted = "\r\n";
    return true;
}

// A handle of append rights cannot shorten the file: one with write rights is asked for, which
// the installer's ACL gives administrators only, so an operator's line cut short stays, and the
// next line's line end mends it.
bool TakeBack(const std::wstring& path, LONGLONG keep) {
    const HANDLE file =
        CreateFileW(path.c_str(), FILE_WRITE_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                    OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    FILE_END_OF_FILE_INFO end{};
    end.EndOfFile.QuadPart = keep;
    const bool shortened = SetFileInformationByHandle(file, FileEndOfFileInfo, &end, sizeof end);
    CloseHandle(file);
    return shortened;
}

// Under the lock, so that of two programs starting a record only one writes the header.
bool WriteAtEnd(HANDLE file, const std::wstring& path, const std::string& header,
                const std::string& text, RecordFailure& failure) {
    LARGE_INTEGER size{};
    if (!GetFileSizeEx(file, &size)) {
        failure = FailureOf(GetLastError());
        return false;
    }
    std::string lineEnd;
    if (!LineEndWanted(file, size.QuadPart, lineEnd, failure)) return false;
    const std::string bytes = size.QuadPart == 0 ? header + text : lineEnd + text;
    std::size_t sent = 0;
    while (sent < bytes.size()) {
        DWORD written = 0;
        if (!WriteFile(file, bytes.data() + sent, static_cast<DWORD>(bytes.size() - sent), &written,
                       nullptr) ||
            written == 0) {
            break;
        }
        sent += written;
    }
    if (sent == bytes.size() && FlushFileBuffers(file)) return true;
    const DWORD error = GetLastError();
    failure = error == ERROR_SUCCESS ? RecordFailure{RecordFailure::NotWritten, "disk full"}
                                     : FailureOf(error);
    const LONGLONG mended = sent >= lineEnd.size() ? static_cast<LONGLONG>(lineEnd.size()) : 0;
    if (!TakeBack(path, size.QuadPart + mended)) failure.systemText += "; what went out stays";
    return false;
}

}  // namespace

bool AppendToRecord(const std::string& path, const std::string& header, const std::string& text,
                    RecordFailure& failure, RecordScope) {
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
        appended = WriteAtEnd(file, wide, header, text, failure);
        UnlockFileEx(file, 0, MAXDWORD, MAXDWORD, &whole);
    }
    CloseHandle(file);
    return appended;
}

}  // namespace razidoziv
