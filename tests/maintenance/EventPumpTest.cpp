// While a procedure waits for the module, the window's events run through the view: its waits
// are the loop's, and the loop hands the view its turn between them.
#include <gtest/gtest.h>

#include "Clear.h"
#include "MaintenanceFixture.h"
#include "Scan.h"

namespace razidoziv::test {
namespace {

class EventPumpTest : public MaintenanceTest {};

TEST_F(EventPumpTest, TheViewsEventsRunWhileTheModuleIsAwaited) {
    sim::ModuleConfig config;
    config.faults.delayMs = 100;  // each reply held back, so that every transaction waits
    PlugModule(3, config);
    KnowPlace(3, "19200,e,8,1", 5);

    window.Scan(view);
    ASSERT_TRUE(window.ModuleReady()) << view.Caption(Panel::Msg) << "\n" << view.Hint();
    const int scanPumps = view.Pumps();
    // Three replies of 100 ms each; the loop gives the view its turn at least every 20 ms.
    EXPECT_GE(scanPumps, 3 * 100 / 20);

    window.Clear(view);
    EXPECT_EQ(view.Caption(Panel::Msg), "Clear Customer Register Ok");
    EXPECT_GE(view.Pumps() - scanPumps, 2 * 100 / 20);
}

}  // namespace
}  // namespace razidoziv::test
