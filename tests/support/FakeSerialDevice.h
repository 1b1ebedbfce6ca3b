#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "ScriptedClock.h"
#include "SerialDevice.h"

namespace razidoziv::test {

// A serial device played by the test. It records what the link does with it and hands out
// the bytes the test queued, each from a given time of the clock on. An empty read costs
// 1 ms of that clock, as the real device's wait does.
class FakeSerialDevice final : public SerialDevice {
  public:
    explicit FakeSerialDevice(ScriptedClock& clock) : clock_(clock) {}

    // Script.
    void FailOpen(OpenFailure failure, std::string text = {}) {
        openFailure_ = failure;
        openFailureText_ = std::move(text);
    }
    void QueueInput(std::string_view bytes, std::uint64_t fromMs = 0);
    void QueueInput(const std::vector<std::uint8_t>& bytes, std::uint64_t fromMs = 0);
    // Runs after every write with that write's bytes; may queue input.
    std::function<void(FakeSerialDevice&, const std::vector<std::uint8_t>&)> onWrite;
    // Clock time a read that brings a byte takes, in microseconds (87: a byte at 115 200 baud).
    unsigned byteReadCostUs = 0;
    // Once the queued input is read, these bytes come again and again without end, each
    // available as soon as it is read for.
    std::vector<std::uint8_t> endless;
    // Once this many writes went through, every further one takes no bytes and fails; -1 never.
    int failWritesFrom = -1;

    // What happened.
    std::vector<std::string> openedPaths;
    int closeCount = 0;
    int discardCount = 0;
    int workingModeCount = 0;
    std::vector<LineSettings> appliedSettings;
    std::vector<std::vector<std::uint8_t>> writes;  // one entry per write that went through
    int failedWrites = 0;
    std::vector<std::uint64_t> writeTimesMs;
    std::vector<std::size_t> bytesReadBeforeWrite;  // per write that went through
    std::uint64_t firstReadMs = 0;
    int reads = 0;
    std::vector<std::uint64_t> readTriesMs;  // when each read was made, whatever it brought
    std::vector<std::uint64_t> readFromMs;   // when each byte read had arrived, in order
    std::vector<std::uint64_t> readAtMs;     // when each byte was read, in order
    std::vector<std::uint8_t> readBytes;     // every byte read, in order
    std::uint8_t lastRead = 0;
    int emptyReads = 0;
    bool open = false;

    std::vector<std::uint8_t> Written() const;  // every byte written, in order
    std::size_t UnreadCount() const { return input_.size(); }

    bool Open(const std::string& path) override;
    OpenFailure LastOpenFailure() const override { return openFailure_; }
    std::string LastOpenFailureText() const override { return openFailureText_; }
    void ApplyWorkingMode() override { ++workingModeCount; }
    void ApplyLineSettings(const LineSettings& settings) override {
        appliedSettings.push_back(settings);
    }
    bool Write(const std::uint8_t* bytes, std::size_t count) override;
    void DiscardInput() override;
    bool ReadByte(std::uint8_t& value) override;
    // As ReadByte, but nothing waiting costs no time.
    bool ReadWaiting(std::uint8_t& value) override;
    void Close() override;

  private:
    bool TakeByte(std::uint8_t& value);  // a byte that has arrived, if one has

    struct Incoming {
        std::uint8_t value;
        std::uint64_t fromMs;
    };

    ScriptedClock& clock_;
    std::size_t endlessAt_ = 0;
    OpenFailure openFailure_ = OpenFailure::None;
    std::string openFailureText_;
    std::deque<Incoming> input_;
};

// A fake device on the clock, made the program's serial device (which owns it from then on).
FakeSerialDevice& UseFakeSerialDevice(ScriptedClock& clock);

}  // namespace razidoziv::test
