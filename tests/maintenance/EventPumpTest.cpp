// While a procedure waits for the module, the window's events run through the view; once it
// is over, the link's waits go back to whatever pump was installed before.
#include <gtest/gtest.h>

#include "Clear.h"
#include "Frame.h"
#include "MaintenanceFixture.h"
#include "ProgramState.h"
#include "Scan.h"

namespace razidoziv::test {
namespace {

class EventPumpTest : public MaintenanceTest {};

TEST_F(EventPumpTest, ProceduresHandTheWindowsPumpBack) {
    ModuleSerialDevice& device = UseModuleDevices();
    sim::ModuleConfig config;
    config.compareSpeedOnly = false;
    device.AddModule(ports.PortPath(2), config);
    int windowPumps = 0;
    SetEventPump([&windowPumps] { ++windowPumps; });

    ScanModule(view);
    ASSERT_TRUE(ModuleReady);
    ClearCustomerRegister(view);
    EXPECT_EQ(windowPumps, 0) << "the procedures' waits go through the view";

    ProcessPendingEvents();
    EXPECT_EQ(windowPumps, 1);
}

}  // namespace
}  // namespace razidoziv::test
