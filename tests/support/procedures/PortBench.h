#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "PortFolder.h"
#include "ProgramStateGuard.h"
#include "PtyModule.h"
#include "SettingsFolder.h"

namespace razidoziv::test {

// Simulated modules on pseudo-terminals linked as COMn, for procedures that open ports of
// their own: the link's clock is the system's (a LineTime watches the window's port alone, and
// would stand still on any other), the texts built, the program state as a fresh program has
// it, the settings in a private store.
class PortBenchTest : public ::testing::Test {
  protected:
    void SetUp() override;
    void TearDown() override;

    // The module answers at its line's speed whatever the parity, data and stop bits.
    sim::PtyModule& PlugModule(int port, sim::ModuleConfig config = {});

    ProgramStateGuard state;
    PortFolder ports;
    SettingsFolder store;
    std::vector<std::unique_ptr<sim::PtyModule>> modules;
};

}  // namespace razidoziv::test
