// The serial device of Windows: a COM port opened exclusively through kernel32, with
// time-outs that make an empty read wait about 1 ms and give up on a write after WriteLimitMs.
#include <chrono>

#include "Pause.h"
#include "Win32Comm.h"

namespace razidoziv {
namespace {

class Win32SerialDevice final : public SerialDevice {
  public:
    explicit Win32SerialDevice(std::shared_ptr<Win32CommCalls> calls) : calls_(std::move(calls)) {}
    ~Win32SerialDevice() override { Close(); }

    bool Open(const std::string& path) override;
    OpenFailure LastOpenFailure() const override { return failure_; }
    std::string LastOpenFailureText() const override { return failureText_; }
    void ApplyWorkingMode() override;
    void ApplyLineSettings(const LineSettings& settings) override;
    bool Write(const std::uint8_t* bytes, std::size_t count) override;
    void DiscardInput() override;
    bool ReadByte(std::uint8_t& value) override;
    bool ReadWaiting(std::uint8_t& value) override;
    void Close() override;

  private:
    bool Fail(OpenFailure failure, DWORD error);

    std::shared_ptr<Win32CommCalls> calls_;
    HANDLE port_ = INVALID_HANDLE_VALUE;
    COMMTIMEOUTS saved_{};
    bool fineTimer_ = false;
    OpenFailure failure_ = OpenFailure::None;
    std::string failureText_;
};

bool Win32SerialDevice::Fail(OpenFailure failure, DWORD error) {
    failure_ = failure;
    failureText_ = SystemErrorText(error);
    return false;
}

bool Win32SerialDevice::Open(const std::string& path) {
    Close();
    failure_ = OpenFailure::None;
    failureText_.clear();
    port_ = calls_->CreateFileA(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, OPEN_EXISTING, 0);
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

bool Win32SerialDevice::Write(const std::uint8_t* bytes, std::size_t count) {
    if (port_ == INVALID_HANDLE_VALUE) return false;
    if (count > MAXDWORD) return false;
    DWORD written = 0;
    const DWORD wanted = static_cast<DWORD>(count);
    return calls_->WriteFile(port_, bytes, wanted, &written) && written == wanted;
}

void Win32SerialDevice::DiscardInput() {
    if (port_ != INVALID_HANDLE_VALUE) calls_->PurgeComm(port_, PURGE_RXCLEAR);
}

bool Win32SerialDevice::ReadByte(std::uint8_t& value) {
    const auto start = std::chrono::steady_clock::now();
    DWORD read = 0;
    if (port_ != INVALID_HANDLE_VALUE && calls_->ReadFile(port_, &value, 1, &read) && read == 1)
        return true;
    // A line that hung up fails at once; the empty read must still take its millisecond.
    PauseUntil(start + std::chrono::milliseconds(1));
    return false;
}

// The driver's count of waiting bytes says whether a read would wait; with one waiting, the
// read returns at once.
bool Win32SerialDevice::ReadWaiting(std::uint8_t& value) {
    DWORD errors = 0;
    COMSTAT status{};
    DWORD read = 0;
    return port_ != INVALID_HANDLE_VALUE && calls_->ClearCommError(port_, &errors, &status) &&
           status.cbInQue > 0 && calls_->ReadFile(port_, &value, 1, &read) && read == 1;
}

void Win32SerialDevice::Close() {
    if (port_ == INVALID_HANDLE_VALUE) return;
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
    return MakeWin32SerialDevice(std::make_shared<Win32CommCalls>());
}

}  // namespace razidoziv
