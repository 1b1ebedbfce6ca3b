#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <cstddef>
#include <ctime>
#include <string>
#include <vector>

#include "LineScript.h"
#include "LineTime.h"
#include "MaintenanceFixture.h"
#include "PortFolder.h"
#include "ProgramStateGuard.h"
#include "PtyPair.h"
#include "TestLink.h"

namespace razidoziv::test {

// Wall time and the whole process's CPU time of a stretch of the program; a share well under
// one means it waited instead of spinning.
struct Cost {
    double wallMs = 0;
    double cpuMs = 0;
    double CpuShare() const { return wallMs > 0 ? cpuMs / wallMs : 0; }
};

double ProcessCpuMs();

template <typename Run>
Cost Measure(Run&& run) {
    const auto start = std::chrono::steady_clock::now();
    const double cpuStart = ProcessCpuMs();
    run();
    Cost cost;
    cost.cpuMs = ProcessCpuMs() - cpuStart;
    cost.wallMs =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    return cost;
}

// Open file descriptors of this process.
int OpenDescriptorCount();
// Heap bytes handed out and not yet given back (the sanitizer's count when it owns the heap).
std::size_t HeapInUse();

// Requests in the bytes the tool wrote, as payloads (start byte, digits and end byte taken off).
std::vector<std::string> RequestPayloads(const Bytes& wire);
// The clearing command went out only right after a serial request.
::testing::AssertionResult ClearOnlyAfterSerialRequest(const std::vector<std::string>& payloads);

// The procedures' fixture (private ports and store, recording window, simulated modules on
// pseudo-terminals); after every case, each module's log must show F06 only right after an
// S01 it answered.
class FaultTest : public MaintenanceTest {
  protected:
    void TearDown() override;
    // The module comes back on a new pseudo-terminal, linked as COM<port> again, and no longer
    // hangs up.
    void PlugBack(sim::PtyModule& module, int port);
};

// A bare pseudo-terminal linked as COM<LinePort>; the test plays its far end with a script,
// timed by the link's clock (a LineTime), and asks through the window's port's link.
class ScriptedLineTest : public ::testing::Test {
  protected:
    static constexpr int LinePort = 6;

    void SetUp() override;
    void TearDown() override;
    void OpenPort();  // asserts

    ProgramStateGuard guard_;
    LineTime time_;
    PortFolder ports_;
    PtyPair pty_;
    LineScript script_{pty_};
    TestLink window_;
};

}  // namespace razidoziv::test
