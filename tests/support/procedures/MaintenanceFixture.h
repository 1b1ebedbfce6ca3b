#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "LineTime.h"
#include "ModuleSerialDevice.h"
#include "PortFolder.h"
#include "PtyModule.h"
#include "RecordFolder.h"
#include "ScriptedClock.h"
#include "Settings.h"
#include "SettingsFolder.h"
#include "ViewRecorder.h"
#include "WindowTurns.h"

namespace razidoziv::test {

// English texts, settings at their defaults, no module scanned, the link as a fresh program has
// it but for its clock, a LineTime, so that how the machine schedules the modules' threads does
// not decide the outcome; ports in a private folder, settings in a private store, records of
// clears in a private folder, a recording window.
class MaintenanceTest : public ::testing::Test {
  protected:
    void SetUp() override;
    void TearDown() override;

    // A simulated module on a pseudo-terminal, linked as COM<port>, timed by the link's clock;
    // the line it answers is compared by speed only.
    sim::PtyModule& PlugModule(int port, sim::ModuleConfig config = {});
    // The place the last scan found, in memory, as loading the store would leave it.
    void KnowPlace(int port, const std::string& settings, int index);
    // The place as the store holds it now; memory is left as it was.
    TScanSettings StoredPlace();
    // In-process modules in place of the system's devices, on a clock that runs only in the
    // link's waits, so a sweep over every port and setting takes moments.
    ModuleSerialDevice& UseModuleDevices();

    PortFolder ports;
    SettingsFolder store;  // the machine-wide settings the procedures write land here
    RecordFolder records;  // and the records of their clears here
    ViewRecorder view;
    WindowTurns window;                // what the window keeps between its procedures, on CommPort
    std::optional<LineTime> lineTime;  // made in SetUp, after the program state is reset
    std::vector<std::unique_ptr<sim::PtyModule>> modules;
    ScriptedClock clock;
};

// The command payloads of a module log, in order.
std::vector<std::string> Payloads(const std::vector<sim::ReceivedFrame>& log);

// Safety on the wire: every F06 came right after an S01 that was answered, and S01 answers
// were valid 15-byte replies (validS01) in that module's set-up.
::testing::AssertionResult ClearOnlyAfterValidSerial(const std::vector<sim::ReceivedFrame>& log,
                                                     bool validS01);

// Line texts in English, exactly as the window must show them.
inline const std::string CustomerStars(30, '*');
inline const std::string ScanningText = "Scan Module ....";
inline const std::string SerialPlaceholderText = "S/N : ________";
inline const std::string VersionPlaceholderText = "VER : __.__-__";
inline const std::string CustomerPlaceholderText = "Customer : " + CustomerStars;

}  // namespace razidoziv::test
