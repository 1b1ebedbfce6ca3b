#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "Clock.h"
#include "MarlokModule.h"
#include "SerialDevice.h"

namespace razidoziv::test {

// Serial devices with simulated modules behind some paths, all in-process and timed by a
// clock (a ScriptedClock makes a sweep over every port and setting run in moments). Unlike
// a pseudo-terminal it shows the module the whole line setting, parity included.
class ModuleSerialDevice final : public SerialDevice {
  public:
    explicit ModuleSerialDevice(Clock& clock) : clock_(clock) {}

    // A module behind path; the device there starts at startLine.
    sim::MarlokModule& AddModule(const std::string& path, sim::ModuleConfig config,
                                 LineSettings startLine = {9600, 'n', 8, 1});
    sim::MarlokModule* ModuleAt(const std::string& path);
    // Opening path fails so (Busy: another program holds it, ...), in the system's words text.
    void SetOpenFailure(const std::string& path, OpenFailure failure, std::string text = {});

    std::vector<std::string> openedPaths;      // every open attempt, in order
    std::vector<std::uint64_t> frameStartsMs;  // when each start byte was written
    int closeCount = 0;
    const std::string& openPath() const { return openPath_; }
    LineSettings LineAt(const std::string& path) const;

    bool Open(const std::string& path) override;
    OpenFailure LastOpenFailure() const override { return failure_; }
    std::string LastOpenFailureText() const override { return failureText_; }
    void ApplyWorkingMode() override {}
    void ApplyLineSettings(const LineSettings& settings) override;
    bool Write(const std::uint8_t* bytes, std::size_t count) override;
    void DiscardInput() override;
    bool ReadByte(std::uint8_t& value) override;
    // As ReadByte, but nothing waiting costs no time.
    bool ReadWaiting(std::uint8_t& value) override;
    void Close() override;

  private:
    struct Place {
        std::unique_ptr<sim::MarlokModule> module;
        LineSettings line;
        bool hungUp = false;
    };
    struct Incoming {
        std::uint8_t value;
        std::uint64_t fromMs;
    };

    Clock& clock_;
    std::map<std::string, Place> places_;
    std::map<std::string, std::pair<OpenFailure, std::string>> failures_;
    std::string openPath_;
    OpenFailure failure_ = OpenFailure::None;
    std::string failureText_;
    std::deque<Incoming> input_;
};

}  // namespace razidoziv::test
