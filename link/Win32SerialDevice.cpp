// The serial device of Windows: a COM port opened exclusively through kernel32, for overlapped
// operation, so that a port can be waited on. Whenever a read finds nothing waiting, it leaves
// a one-byte read pending; that read's event is what a wait for input watches (one
// WaitForMultipleObjects over every port, Win32PortWait.cpp), and the byte it brings is the
// next one read. Writes give up after WriteLimitMs.
#include <chrono>

#include "Pause.h"
#include "Win32Comm.h"

namespace razidoziv {
namespace {

// A read started for a byte the driver already holds ends at once; this only bounds it.
constexpr DWORD WaitingByteMs = 20;

class Win32SerialDevice final : public SerialDevice {
  public:
    explicit Win32SerialDevice(std::shared_ptr<Win32CommCalls> calls);
    ~Win32SerialDevice() override;
    Win32SerialDevice(const Win32SerialDevice&) = delete;
    Win32SerialDevice& operator=(const Win32SerialDevice&) = delete;

    bool Open(const std::string& path) override;
    OpenFailure LastOpenFailure() const override { return failure_; }
    std::string LastOpenFailureText() const override { return failureText_; }
    void ApplyWorkingMode() override;
    void ApplyLineSettings(const LineSettings& settings) override;
    bool Write(const std::uint8_t* bytes, std::size_t count) override;
    void DiscardInput() override;
    bool ReadByte(std::uint8_t& value) override;
    bool ReadWaiting(std::uint8_t& value) override;
    int WaitHandle() const override;
    void Close() override;

  private:
    bool Fail(OpenFailure failure, DWORD error);
    bool StartRead();
    bool ReadEnded();
    bool HandOver(std::uint8_t& value);
    void AwaitEnd(OVERLAPPED& operation);

    std::shared_ptr<Win32CommCalls> calls_;
    HANDLE port_ = INVALID_HANDLE_VALUE;
    // The events are the device's own, for as long as it lives: manual-reset, signalled when
    // the read (the write) in progress has ended.
    HANDLE readEvent_ = nullptr;
    HANDLE writeEvent_ = nullptr;
    OVERLAPPED reading_{};
    OVERLAPPED writing_{};
    std::uint8_t readByte_ = 0;  // where the read in progress puts its byte
    bool readStarted_ = false;   // a read is in progress (or has ended since it was looked at)
    bool byteKept_ = false;      // a read has ended with readByte_, not yet handed over
    COMMTIMEOUTS saved_{};
    bool fineTimer_ = false;
    OpenFailure failure_ = OpenFailure::None;
    std::string failureText_;
};

Win32SerialDevice::Win32SerialDevice(std::shared_ptr<Win32CommCalls> calls)
    : calls_(std::move(calls)),
      readEvent_(::CreateEventW(nullptr, TRUE, FALSE, nullptr)),
      writeEvent_(::CreateEventW(nullptr, TRUE, FALSE, nullptr)) {}

Win32SerialDevice::~Win32SerialDevice() {
    Close();
    if (readEvent_ != nullptr) ::CloseHandle(readEvent_);
    if (writeEvent_ != nullptr) ::CloseHandle(writeEvent_);
}

bool Win32SerialDevice::Fail(OpenFailure failure, DWORD error) {
    failure_ = failure;
    failureText_ = SystemErrorText(error);
    return false;
}

bool Win32SerialDevice::Open(const std::string& path) {
    Close();
    failure_ = OpenFailure::None;
    failureText_.clear();
    if (readEvent_ == nullptr || writeEvent_ == nullptr) {
        return Fail(OpenFailure::Other, ERROR_NOT_ENOUGH_MEMORY);
    }
    port_ = calls_->CreateFileA(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, OPEN_EXISTING,
                                FILE_FLAG_OVERLAPPED);
    if (port_ == INVALID_HANDLE_VALUE) {
        const DWORD error = calls_->GetLastError();
        return Fail(FailureOfWin32Error(error), error);
    }
    // Without the time-outs there is nothing to put back at close: a handle that has none
    // is no communications device.
    if (!calls_->GetCommTimeouts(port_, &saved_)) {
        const DWORD error = calls_->GetLastError();
        calls_->CloseHandle(port_);
        port_ = INVALID_HANDLE_VALUE;
        return Fail(OpenFailure::NotATerminal, error);
    }
    // The system's tick is 15.6 ms by default; the 1 ms waits and pauses of an exchange need
    // the fine one while a port is open.
    fineTimer_ = timeBeginPeriod(1) == TIMERR_NOERROR;
    return true;
}

void Win32SerialDevice::ApplyWorkingMode() {
    if (port_ == INVALID_HANDLE_VALUE) return;
    COMMTIMEOUTS working = WorkingTimeouts();
    calls_->SetCommTimeouts(port_, &working);
}

// Parity a driver refuses (an emulator's pseudo-terminal) leaves the speed already applied;
// that is not a failure of the open.
void Win32SerialDevice::ApplyLineSettings(const LineSettings& settings) {
    if (port_ == INVALID_HANDLE_VALUE) return;
    DCB state{};
    state.DCBlength = sizeof state;
    const std::string mode = ModeStringOf(settings);
    if (!calls_->GetCommState(port_, &state)) return;
    if (!calls_->BuildCommDCBA(mode.c_str(), &state)) return;
    calls_->SetCommState(port_, &state);
}

// The write time-out ends a write the line does not take; the wait for it is bounded as well,
// so that a driver that keeps a write pending past it cannot hold the port.
bool Win32SerialDevice::Write(const std::uint8_t* bytes, std::size_t count) {
    if (port_ == INVALID_HANDLE_VALUE) return false;
    if (count > MAXDWORD) return false;
    const DWORD wanted = static_cast<DWORD>(count);
    writing_ = OVERLAPPED{};
    writing_.hEvent = writeEvent_;
    if (!calls_->WriteFile(port_, bytes, wanted, &writing_) &&
        calls_->GetLastError() != ERROR_IO_PENDING) {
        return false;
    }
    DWORD written = 0;
    if (calls_->GetOverlappedResult(port_, &writing_, &written, FALSE)) return written == wanted;
    if (calls_->GetLastError() != ERROR_IO_INCOMPLETE) return false;
    if (::WaitForSingleObject(writeEvent_, WriteLimitMs) != WAIT_OBJECT_0) {
        AwaitEnd(writing_);
        return false;
    }
    return calls_->GetOverlappedResult(port_, &writing_, &written, FALSE) && written == wanted;
}

// A byte the read in progress has already brought came before the purge as well: it goes too.
void Win32SerialDevice::DiscardInput() {
    if (port_ == INVALID_HANDLE_VALUE) return;
    calls_->PurgeComm(port_, PURGE_RXCLEAR);
    if (!readStarted_ || ReadEnded()) byteKept_ = false;
}

// Starts the read of one byte: it ends at once with a byte the driver holds, else stays
// pending until one comes. False when the line refuses the read (it hung up).
bool Win32SerialDevice::StartRead() {
    reading_ = OVERLAPPED{};
    reading_.hEvent = readEvent_;
    readStarted_ = calls_->ReadFile(port_, &readByte_, 1, &reading_) ||
                   calls_->GetLastError() == ERROR_IO_PENDING;
    return readStarted_;
}

// Whether the read started has ended, without waiting for it; the byte it brought is kept. A
// read that failed (the line hung up) has ended without one.
bool Win32SerialDevice::ReadEnded() {
    DWORD read = 0;
    if (calls_->GetOverlappedResult(port_, &reading_, &read, FALSE)) {
        byteKept_ = read == 1;
    } else if (calls_->GetLastError() == ERROR_IO_INCOMPLETE) {
        return false;
    }
    readStarted_ = false;
    return true;
}

bool Win32SerialDevice::HandOver(std::uint8_t& value) {
    if (!byteKept_) return false;
    value = readByte_;
    byteKept_ = false;
    return true;
}

// The byte a read brought while the port waited comes first; after it, the driver's count of
// waiting bytes says whether the read started now will end at once or stay pending for the
// next byte, which then wakes a wait.
bool Win32SerialDevice::ReadWaiting(std::uint8_t& value) {
    if (port_ == INVALID_HANDLE_VALUE) return false;
    if (readStarted_ && !ReadEnded()) return false;
    if (HandOver(value)) return true;
    DWORD errors = 0;
    COMSTAT status{};
    const bool waiting = calls_->ClearCommError(port_, &errors, &status) && status.cbInQue > 0;
    if (!StartRead()) return false;
    const bool ended =
        ReadEnded() ||
        (waiting && ::WaitForSingleObject(readEvent_, WaitingByteMs) == WAIT_OBJECT_0 &&
         ReadEnded());
    return ended && HandOver(value);
}

bool Win32SerialDevice::ReadByte(std::uint8_t& value) {
    const auto start = std::chrono::steady_clock::now();
    if (ReadWaiting(value)) return true;
    if (readStarted_ && ::WaitForSingleObject(readEvent_, 1) == WAIT_OBJECT_0 && ReadEnded() &&
        HandOver(value)) {
        return true;
    }
    // A line that hung up fails at once; the empty read must still take its millisecond.
    PauseUntil(start + std::chrono::milliseconds(1));
    return false;
}

// Only a read in progress signals its event when input comes; without one (just opened, the
// line hung up) there is nothing to watch until the next read starts one. Event handles keep
// to 32 bits, also in a 64-bit process.
int Win32SerialDevice::WaitHandle() const {
    if (port_ == INVALID_HANDLE_VALUE || !readStarted_) return -1;
    return HandleToLong(readEvent_);
}

// Calls off an operation still in progress and waits until the system has let go of it, so
// that neither its OVERLAPPED nor its buffer is in use any more. What it did no longer matters.
void Win32SerialDevice::AwaitEnd(OVERLAPPED& operation) {
    DWORD transferred = 0;
    if (!calls_->CancelIoEx(port_, &operation) && calls_->GetLastError() != ERROR_NOT_FOUND) return;
    calls_->GetOverlappedResult(port_, &operation, &transferred, TRUE);
}

void Win32SerialDevice::Close() {
    if (port_ == INVALID_HANDLE_VALUE) return;
    if (readStarted_) AwaitEnd(reading_);
    readStarted_ = byteKept_ = false;
    calls_->SetCommTimeouts(port_, &saved_);
    calls_->CloseHandle(port_);
    port_ = INVALID_HANDLE_VALUE;
    if (fineTimer_) timeEndPeriod(1);
    fineTimer_ = false;
}

}  // namespace

std::unique_ptr<SerialDevice> MakeWin32SerialDevice(std::shared_ptr<Win32CommCalls> calls) {
    return std::make_unique<Win32SerialDevice>(std::move(calls));
}

std::unique_ptr<SerialDevice> MakeSystemSerialDevice() {
    return std::make_unique<Win32SerialDevice>(std::make_shared<Win32CommCalls>());
}

}  // namespace razidoziv
