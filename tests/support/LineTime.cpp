#include "LineTime.h"

#include <stdlib.h>

#include <algorithm>
#include <thread>

#include "PtyModule.h"
#include "SerialDevice.h"
#include "SerialPort.h"

namespace razidoziv::test {

namespace {

constexpr std::uint8_t RequestEnd = 0x0D;

// A simulated module as a far end.
class ModuleEnd final : public LineEnd {
  public:
    explicit ModuleEnd(sim::PtyModule& module) : module_(module) {}
    std::string TerminalPath() const override { return module_.TerminalPath(); }
    bool Serving() const override { return module_.Serving(); }
    std::uint64_t FramesTaken() const override { return module_.FramesTaken(); }
    std::uint64_t BytesSent() const override { return module_.BytesSent(); }
    bool Owes() const override { return module_.Owes(); }

  private:
    sim::PtyModule& module_;
};

// Where a path leads in the end; the path itself when it leads nowhere.
std::string Resolved(const std::string& path) {
    char* real = realpath(path.c_str(), nullptr);
    if (real == nullptr) return path;
    std::string resolved = real;
    free(real);
    return resolved;
}

}  // namespace

// The system's device, reporting what the tool does with it.
class LineTime::WatchedDevice final : public SerialDevice {
  public:
    explicit WatchedDevice(LineTime& time) : time_(time), device_(MakeSystemSerialDevice()) {}
    ~WatchedDevice() override { time_.device_ = nullptr; }

    bool Open(const std::string& path) override {
        const bool opened = device_->Open(path);
        time_.Opened(opened ? path : std::string());
        return opened;
    }
    OpenFailure LastOpenFailure() const override { return device_->LastOpenFailure(); }
    std::string LastOpenFailureText() const override { return device_->LastOpenFailureText(); }
    void ApplyWorkingMode() override { device_->ApplyWorkingMode(); }
    void ApplyLineSettings(const LineSettings& settings) override {
        device_->ApplyLineSettings(settings);
    }
    bool Write(const std::uint8_t* bytes, std::size_t count) override {
        time_.Sending(bytes, count);
        const bool written = device_->Write(bytes, count);
        if (written) time_.Sent(bytes, count);
        return written;
    }
    void DiscardInput() override { device_->DiscardInput(); }
    bool ReadByte(std::uint8_t& value) override {
        if (device_->ReadByte(value)) {
            ++time_.bytesRead_;
            return true;
        }
        time_.EmptyRead();
        return false;
    }
    // The loop's read takes no time of this clock: the loop's own waits are what passes. What
    // the far end owes (a request it has not taken, an answer due, bytes on their way) is
    // waited for first, as a quiet machine would have it here by now.
    bool ReadWaiting(std::uint8_t& value) override {
        for (;;) {
            if (device_->ReadWaiting(value)) {
                ++time_.bytesRead_;
                return true;
            }
            if (!time_.Owed(true)) return false;
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
    }
    void Close() override {
        device_->Close();
        time_.Opened(std::string());
    }

  private:
    LineTime& time_;
    std::unique_ptr<SerialDevice> device_;
};

LineTime::LineTime() {
    auto device = std::make_unique<WatchedDevice>(*this);
    device_ = device.get();
    UseSerialDevice(std::move(device));
    UseClock(this);
}

LineTime::~LineTime() {
    if (&LinkClock() == this) UseClock(nullptr);
    if (device_ != nullptr) UseSerialDevice(nullptr);
}

void LineTime::Watch(LineEnd& end) {
    ends_.push_back(&end);
}

void LineTime::Watch(sim::PtyModule& module) {
    module.UseClock([this] { return NowMs(); });
    modules_.push_back(std::make_unique<ModuleEnd>(module));
    Watch(*modules_.back());
}

void LineTime::SleepMs(unsigned ms) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    // Millisecond by millisecond, as on a quiet machine: a request just sent is taken at the
    // pause's first millisecond, and whatever is due within the pause is sent before it ends.
    const auto settle = [this] {
        while (Owed(false)) std::this_thread::sleep_for(std::chrono::microseconds(200));
    };
    for (unsigned i = 0; i < ms; ++i) {
        settle();
        nowUs_ += 1000;
    }
    settle();
    // Then the pause's real time in one sleep: stepped, a busy machine would stretch each step.
    if (skipPausesFrom_ == 0 || ms < skipPausesFrom_) std::this_thread::sleep_until(end);
}

void LineTime::Opened(const std::string& path) {
    open_ = nullptr;
    owing_ = false;
    portOpen_ = !path.empty();
    framesSent_ = 0;
    readAtRequest_ = bytesRead_;
    if (!portOpen_) return;
    const std::string terminal = Resolved(path);
    for (LineEnd* end : ends_) {
        if (end->Serving() && end->TerminalPath() == terminal) open_ = end;
    }
    if (open_ == nullptr) return;
    framesTakenBefore_ = open_->FramesTaken();
    sentAtRequest_ = open_->BytesSent();
}

// The far end may answer before the write returns: what it had sent is taken before.
void LineTime::Sending(const std::uint8_t* bytes, std::size_t count) {
    if (!portOpen_ || std::find(bytes, bytes + count, RequestEnd) == bytes + count) return;
    if (open_ != nullptr) sentAtRequest_ = open_->BytesSent();
    readAtRequest_ = bytesRead_;
}

void LineTime::Sent(const std::uint8_t* bytes, std::size_t count) {
    if (!portOpen_) return;
    framesSent_ += static_cast<std::uint64_t>(std::count(bytes, bytes + count, RequestEnd));
}

void LineTime::EmptyRead() {
    if (!Owed(true)) nowUs_ += 1000;
}

bool LineTime::Owed(bool unreadBytes) {
    const bool watched =
        open_ != nullptr && open_->Serving() &&
        (framesSent_ > open_->FramesTaken() - framesTakenBefore_ || open_->Owes() ||
         (unreadBytes && open_->BytesSent() - sentAtRequest_ > bytesRead_ - readAtRequest_));
    const bool expected = open_ == nullptr && portOpen_ && expectAnswers_ && unreadBytes &&
                          framesSent_ > 0 && bytesRead_ == readAtRequest_;
    const bool owed = watched || expected;
    const auto now = std::chrono::steady_clock::now();
    if (!owed) {
        owing_ = false;
        return false;
    }
    if (!owing_) {
        owing_ = true;
        owedSince_ = now;
    }
    return now - owedSince_ < Patience;
}

}  // namespace razidoziv::test
