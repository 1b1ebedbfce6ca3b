// The USB adapter pulled out through QEMU's monitor while the tool works on it: the tool goes
// on, reports a failure (a clear the module never confirmed is never "Ok"), keeps no
// descriptor of the vanished device, and finds the module again once it is plugged back.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "Clear.h"
#include "GuestLine.h"
#include "MaintenanceFixture.h"
#include "Scan.h"
#include "SerialPort.h"

namespace razidoziv::test {
namespace {

constexpr auto UnplugLimit = std::chrono::seconds(60);

// A recording window that, the first time the procedure lets events run once the condition
// holds, has the adapter pulled out and waits until its device is gone.
class UnpluggingView : public ViewRecorder {
  public:
    std::function<bool(const ViewRecorder&)> when;
    bool unplugged = false;

    void ProcessPendingEvents() override {
        ViewRecorder::ProcessPendingEvents();
        if (unplugged || !when || !when(*this)) return;
        unplugged = true;
        EXPECT_TRUE(AskHost("device_del ftdi"));
        EXPECT_TRUE(AwaitPath(Guest().device, false, UnplugLimit)) << Guest().device;
    }
};

class Unplug : public MaintenanceTest {
  protected:
    void SetUp() override {
        MaintenanceTest::SetUp();
        ports.Link(Guest().port, Guest().device);
    }
    void TearDown() override {
        if (!std::filesystem::exists(Guest().device)) PlugBackIn();
        MaintenanceTest::TearDown();
    }
    void PlugBackIn() {
        ASSERT_TRUE(AskHost("device_add usb-serial,id=ftdi,bus=xhci.0,chardev=ftdi"));
        ASSERT_TRUE(AwaitPath(Guest().device, true, UnplugLimit)) << Guest().device;
    }
    // After the device went away and came back: no descriptor of it left, and a new scan
    // finds the module.
    void ExpectFoundAgain() {
        EXPECT_EQ(DescriptorsOn(Guest().device), 0);
        PlugBackIn();
        ViewRecorder again;
        window.Scan(again);
        EXPECT_EQ(again.Caption(Panel::Msg),
                  "Get Module Info Ok. (COM : #" + std::to_string(Guest().port) + ")");
        EXPECT_TRUE(window.ModuleReady());
    }

    UnpluggingView unplugging;
};

TEST_F(Unplug, InTheMiddleOfAScan) {
    const std::string portLine = "Scan COM : #" + std::to_string(Guest().port);
    unplugging.when = [portLine](const ViewRecorder& view) {
        return view.Caption(Panel::Msg) == portLine;
    };
    window.Scan(unplugging);
    ASSERT_TRUE(unplugging.unplugged);
    EXPECT_EQ(unplugging.Caption(Panel::Msg), "Module Not Find");
    EXPECT_FALSE(window.ModuleReady());
    EXPECT_FALSE(CommPort.isOpen);
    ExpectFoundAgain();
}

// The module answers a little late, within the limit, so that the tool is waiting for it
// with the port open when the adapter goes; on time it would have been cleared.
TEST_F(Unplug, InTheMiddleOfAClear) {
    ViewRecorder scan;
    window.Scan(scan);
    ASSERT_TRUE(window.ModuleReady()) << scan.Caption(Panel::Msg);
    const std::string customer = scan.Caption(Panel::Customer);
    std::ofstream(Guest().lateFlag) << "120\n";
    unplugging.when = [](const ViewRecorder&) { return CommPort.isOpen; };
    window.Clear(unplugging);
    std::remove(Guest().lateFlag.c_str());
    ASSERT_TRUE(unplugging.unplugged);
    EXPECT_EQ(unplugging.Caption(Panel::Msg), "Clear Customer Register Error");
    EXPECT_FALSE(CommPort.isOpen);
    ExpectFoundAgain();
    // The register was not cleared behind the tool's back either.
    ViewRecorder check;
    window.Scan(check);
    EXPECT_EQ(check.Caption(Panel::Customer), customer);
}

}  // namespace
}  // namespace razidoziv::test
