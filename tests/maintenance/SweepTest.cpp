// The sweep over ports and line settings when the module is not at its stored place.
#include <gtest/gtest.h>

#include "LineSettings.h"
#include "MaintenanceFixture.h"
#include "Scan.h"

namespace razidoziv::test {
namespace {

using Lines = std::vector<std::string>;
using SweepTest = MaintenanceTest;

// Pseudo-terminals show the speed only; the slow case of the suite (24 silent tries).
TEST_F(SweepTest, PassesAbsentPortsAndASilentOneAndStoresTheFoundPlace) {
    sim::ModuleConfig silentConfig;
    silentConfig.faults.silent = {{"S01", -1}};
    sim::PtyModule& silent = PlugModule(3, silentConfig);
    sim::ModuleConfig config;
    config.line = {9600, 'n', 8, 1};
    sim::PtyModule& module = PlugModule(4, config);

    window.Scan(view);

    const std::vector<sim::ReceivedFrame> silentLog = silent.Log();
    ASSERT_EQ(silentLog.size(), 24u);
    for (std::size_t i = 0; i < silentLog.size(); ++i) {
        const LineSettings expected = *ParseLineSettings(LineSettingsTable[i / 2]);
        EXPECT_EQ(silentLog[i].payload, "S01") << i;
        EXPECT_EQ(silentLog[i].seen.baud, expected.baud) << i;
    }
    const std::vector<sim::ReceivedFrame> log = module.Log();
    EXPECT_EQ(Payloads(log), (Lines{"S01", "S01", "S01", "S01", "S01", "V01", "G06"}));
    ASSERT_EQ(log.size(), 7u);
    EXPECT_EQ(log[3].seen.baud, 4800u);
    EXPECT_EQ(log[4].seen.baud, 9600u);

    Lines expectedMsg = {ScanningText};
    expectedMsg.insert(expectedMsg.end(), 12, "Scan COM : #3");
    expectedMsg.insert(expectedMsg.end(), 3, "Scan COM : #4");
    expectedMsg.push_back("Get Module Info Ok. (COM : #4)");
    EXPECT_EQ(view.Captions(Panel::Msg), expectedMsg);
    EXPECT_TRUE(window.ModuleReady());

    EXPECT_EQ(ScanSettings.commNo, 4);
    EXPECT_EQ(ScanSettings.baudRate, "9600,n,8,1");
    EXPECT_EQ(ScanSettings.baudRateNo, 2);
    const TScanSettings stored = StoredPlace();
    EXPECT_EQ(stored.commNo, 4);
    EXPECT_EQ(stored.baudRate, "9600,n,8,1");
    EXPECT_EQ(stored.baudRateNo, 2);
    // The window went on repainting while the transactions waited.
    EXPECT_GT(view.Pumps(), 1000);
}

sim::ModuleConfig ModuleOnLine(LineSettings line) {
    sim::ModuleConfig config;
    config.line = line;
    config.compareSpeedOnly = false;
    return config;
}

// Where only the parity tells two settings apart, a device double shows the module the whole
// line setting.
TEST_F(SweepTest, ParityDecidesTheFoundIndex) {
    ModuleSerialDevice& device = UseModuleDevices();
    sim::MarlokModule& module =
        device.AddModule(ports.PortPath(5), ModuleOnLine({57600, 'e', 8, 1}));

    window.Scan(view);

    EXPECT_EQ(device.openedPaths[0], ports.PortPath(1));
    EXPECT_EQ(device.openedPaths[1], ports.PortPath(2));
    EXPECT_EQ(device.openedPaths[2], ports.PortPath(3));
    EXPECT_EQ(device.openedPaths[3], ports.PortPath(4));
    EXPECT_EQ(device.openedPaths.size(), 4u + 10u + 1u);  // 10 settings tried on COM5, then reading

    const std::vector<sim::ReceivedFrame>& log = module.log();
    ASSERT_EQ(log.size(), 9u * 2u + 1u + 2u);
    for (std::size_t i = 0; i < 19; ++i) {
        EXPECT_EQ(log[i].payload, "S01") << i;
        EXPECT_EQ(log[i].seen, *ParseLineSettings(LineSettingsTable[i / 2])) << i;
    }
    EXPECT_TRUE(log[18].answered);
    EXPECT_EQ(log[19].payload, "V01");
    EXPECT_EQ(log[20].payload, "G06");

    EXPECT_EQ(view.Caption(Panel::Msg), "Get Module Info Ok. (COM : #5)");
    EXPECT_TRUE(window.ModuleReady());
    // 18 unanswered tries wait 250 ms each, letting the window's events run at least every
    // 20 ms meanwhile.
    EXPECT_GE(view.Pumps(), 18 * 250 / 20);
    const TScanSettings stored = StoredPlace();
    EXPECT_EQ(stored.commNo, 5);
    EXPECT_EQ(stored.baudRate, "57600,e,8,1");
    EXPECT_EQ(stored.baudRateNo, 9);
}

// The sweep's ends: the first and the last port, the first and the last line setting.
struct SweepEnd {
    const char* name;
    int port;
    int index;  // in the line settings table
};

void PrintTo(const SweepEnd& c, std::ostream* out) {
    *out << c.name;
}

class SweepEndTest : public MaintenanceTest, public ::testing::WithParamInterface<SweepEnd> {};

TEST_P(SweepEndTest, FindsTheModuleThere) {
    const SweepEnd& c = GetParam();
    ModuleSerialDevice& device = UseModuleDevices();
    device.AddModule(ports.PortPath(c.port),
                     ModuleOnLine(*ParseLineSettings(LineSettingsTable[c.index])));

    window.Scan(view);

    EXPECT_EQ(view.Caption(Panel::Msg),
              "Get Module Info Ok. (COM : #" + std::to_string(c.port) + ")");
    EXPECT_TRUE(window.ModuleReady());
    EXPECT_EQ(window.Serial(), "MK200417");
    const TScanSettings stored = StoredPlace();
    EXPECT_EQ(stored.commNo, c.port);
    EXPECT_EQ(stored.baudRate, LineSettingsTable[c.index]);
    EXPECT_EQ(stored.baudRateNo, c.index);
}

INSTANTIATE_TEST_SUITE_P(Ends, SweepEndTest,
                         ::testing::Values(SweepEnd{"first_port_first_setting", 1, 0},
                                           SweepEnd{"last_port", 16, 4},
                                           SweepEnd{"last_setting", 7, 11},
                                           SweepEnd{"last_port_last_setting", 16, 11}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SweepTest, StoredPortWithoutModuleIsTriedThreeTimesThenSweptAgain) {
    ModuleSerialDevice& device = UseModuleDevices();
    sim::MarlokModule& module =
        device.AddModule(ports.PortPath(2), ModuleOnLine({38400, 'n', 8, 1}));
    KnowPlace(2, "19200,e,8,1", 5);

    window.Scan(view);

    const std::vector<sim::ReceivedFrame>& log = module.log();
    ASSERT_EQ(log.size(), 3u + 6u * 2u + 1u + 2u);
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(log[i].seen, (LineSettings{19200, 'e', 8, 1})) << i;
    }
    EXPECT_EQ(log[3].seen, (LineSettings{4800, 'n', 8, 1}));
    EXPECT_EQ(log[15].seen, (LineSettings{38400, 'n', 8, 1}));
    EXPECT_TRUE(log[15].answered);
    const TScanSettings stored = StoredPlace();
    EXPECT_EQ(stored.commNo, 2);
    EXPECT_EQ(stored.baudRate, "38400,n,8,1");
    EXPECT_EQ(stored.baudRateNo, 6);
}

// A checked S01 reply of the wrong size is no module: no V01 follows and nothing is stored.
class WrongSizeTest : public MaintenanceTest, public ::testing::WithParamInterface<int> {};

TEST_P(WrongSizeTest, SerialReplyOfWrongSizeIsNotFound) {
    ModuleSerialDevice& device = UseModuleDevices();
    sim::ModuleConfig config = ModuleOnLine({19200, 'e', 8, 1});
    config.faults.serialReplyLength = GetParam();
    sim::MarlokModule& module = device.AddModule(ports.PortPath(3), config);
    KnowPlace(3, "19200,e,8,1", 5);

    window.Scan(view);

    EXPECT_EQ(view.Caption(Panel::Msg), "Module Not Find");
    EXPECT_EQ(view.Caption(Panel::Serial), SerialPlaceholderText);
    EXPECT_FALSE(window.ModuleReady());
    EXPECT_FALSE(store.HoldsAnyFile());
    // Three tries at the stored place, then every setting on COM3 twice.
    EXPECT_EQ(Payloads(module.log()), Lines(3 + 24, "S01"));
}

INSTANTIATE_TEST_SUITE_P(Lengths, WrongSizeTest, ::testing::Values(14, 16),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return "length_" + std::to_string(info.param);
                         });

}  // namespace
}  // namespace razidoziv::test
