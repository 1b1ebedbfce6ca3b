// The serial device of a POSIX system: a terminal device driven through termios, locked
// with flock and TIOCEXCL so no other program shares it while the tool has it open, and never
// opened while another program reads it.
#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <string>
#include <thread>

#include "PosixTermios.h"
#include "ProcPortReaders.h"
#include "SerialDevice.h"

namespace razidoziv {
namespace {

class PosixSerialDevice final : public SerialDevice {
  public:
    ~PosixSerialDevice() override { Close(); }

    bool Open(const std::string& path) override;
    OpenFailure LastOpenFailure() const override { return failure_; }
    std::string LastOpenFailureText() const override { return failureText_; }
    void ApplyWorkingMode() override;
    void ApplyLineSettings(const LineSettings& settings) override;
    bool Write(const std::uint8_t* bytes, std::size_t count) override;
    void DiscardInput() override;
    bool ReadByte(std::uint8_t& value) override;
    bool ReadWaiting(std::uint8_t& value) override;
    int WaitHandle() const override { return fd_; }
    void Close() override;

  private:
    bool Fail(OpenFailure failure);
    bool TakeExclusive();

    int fd_ = -1;
    bool locked_ = false;
    bool exclusive_ = false;
    bool saved_ = false;
    termios savedSettings_{};
    OpenFailure failure_ = OpenFailure::None;
    std::string failureText_;
};

// The error of the call that failed is taken before closing can change it.
bool PosixSerialDevice::Fail(OpenFailure failure) {
    const int error = errno;
    Close();
    failure_ = failure;
    failureText_ = error != 0 ? std::strerror(error) : "";
    return false;
}

bool PosixSerialDevice::Open(const std::string& path) {
    Close();
    failure_ = OpenFailure::None;
    failureText_.clear();
    errno = 0;
    // Only a character device can be a serial line; anything else is never opened for writing.
    struct stat info {};
    if (stat(path.c_str(), &info) != 0) return Fail(FailureOfOpenError(errno));
    if (!S_ISCHR(info.st_mode) || IsRefusedTerminal(info.st_rdev))
        return Fail(OpenFailure::NotATerminal);
    // Non-blocking, so that the open never waits for carrier detect and a write never waits
    // longer than its limit.
    fd_ = open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd_ < 0) return Fail(FailureOfOpenError(errno));
    if (tcgetattr(fd_, &savedSettings_) != 0) {
        return Fail(FailureOfTerminalQuery(errno));
    }
    // A program that reads the line without locking it (a terminal program, a getty, a cat)
    // would take the module's replies away: the port is let go untouched, its output and
    // settings the reader's.
    if (ReadByAnotherProcess(info.st_rdev)) {
        errno = 0;
        return Fail(OpenFailure::Busy);
    }
    if (!TakeExclusive()) return false;
    saved_ = true;
    // A port opens with empty buffers, as the Windows driver gives it; a terminal that some
    // other program keeps open would otherwise hand over bytes from before.
    tcflush(fd_, TCIOFLUSH);
    return true;
}

// flock binds every program including root's, TIOCEXCL keeps out those that do not lock.
bool PosixSerialDevice::TakeExclusive() {
    if (flock(fd_, LOCK_EX | LOCK_NB) != 0) {
        return Fail(errno == EWOULDBLOCK ? OpenFailure::Busy : OpenFailure::Other);
    }
    locked_ = true;
    if (ioctl(fd_, TIOCEXCL) != 0)
        return Fail(errno == EBUSY ? OpenFailure::Busy : OpenFailure::Other);
    exclusive_ = true;
    return true;
}

void PosixSerialDevice::ApplyWorkingMode() {
    termios mode{};
    if (fd_ < 0 || tcgetattr(fd_, &mode) != 0) return;
    SetWorkingMode(mode);
    tcsetattr(fd_, TCSANOW, &mode);
}

void PosixSerialDevice::ApplyLineSettings(const LineSettings& settings) {
    termios mode{};
    if (fd_ < 0 || tcgetattr(fd_, &mode) != 0) return;
    if (SetLineSettings(mode, settings)) tcsetattr(fd_, TCSANOW, &mode);
}

// The descriptor stays non-blocking: a line that does not drain (output stopped, a device
// that no longer reads) is given WriteLimitMs for all the bytes, not for ever.
bool PosixSerialDevice::Write(const std::uint8_t* bytes, std::size_t count) {
    if (fd_ < 0) return false;
    const auto deadline =
        std::chrono::steady_clock::now() + std::chrono::milliseconds(WriteLimitMs);
    while (count > 0) {
        const ssize_t written = write(fd_, bytes, count);
        if (written > 0) {
            bytes += written;
            count -= static_cast<std::size_t>(written);
            continue;
        }
        if (written < 0 && errno != EAGAIN && errno != EINTR) return false;
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) return false;
        pollfd room{fd_, POLLOUT, 0};
        if (poll(&room, 1, static_cast<int>(left.count())) < 0 && errno != EINTR) return false;
    }
    return true;
}

void PosixSerialDevice::DiscardInput() {
    if (fd_ >= 0) tcflush(fd_, TCIFLUSH);
}

bool PosixSerialDevice::ReadByte(std::uint8_t& value) {
    const auto start = std::chrono::steady_clock::now();
    pollfd waiting{fd_, POLLIN, 0};
    if (fd_ >= 0 && poll(&waiting, 1, 1) > 0 && (waiting.revents & POLLIN) != 0) {
        if (read(fd_, &value, 1) == 1) return true;
    }
    // A hung-up line answers poll at once; the empty read must still take its millisecond.
    std::this_thread::sleep_until(start + std::chrono::milliseconds(1));
    return false;
}

// The descriptor is non-blocking: a read with nothing waiting returns at once.
bool PosixSerialDevice::ReadWaiting(std::uint8_t& value) {
    return fd_ >= 0 && read(fd_, &value, 1) == 1;
}

void PosixSerialDevice::Close() {
    if (fd_ < 0) return;
    // Output still waiting is dropped: the exchange that wrote it is over, and a serial
    // driver's close waits for it to drain, up to its closing wait (half a minute on the 8250
    // and USB serial drivers), on a line that has stopped even when every write was taken.
    // A device that was never locked belongs to someone else: its output is theirs.
    if (locked_) tcflush(fd_, TCOFLUSH);
    // A line that hung up refuses the settings; nothing more can be done about it then.
    if (saved_) tcsetattr(fd_, TCSANOW, &savedSettings_);
    if (exclusive_) ioctl(fd_, TIOCNXCL);
    if (locked_) flock(fd_, LOCK_UN);
    close(fd_);
    fd_ = -1;
    locked_ = exclusive_ = saved_ = false;
}

}  // namespace

std::unique_ptr<SerialDevice> MakeSystemSerialDevice() {
    return std::make_unique<PosixSerialDevice>();
}

}  // namespace razidoziv
