// Where a scan of several ports starts is the stored place its caller passes, and whether what
// it found becomes the stored place is the one rule RememberFoundPlace holds.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "PortBench.h"
#include "ScanPorts.h"
#include "Settings.h"

namespace razidoziv::test {
namespace {

struct PlaceCase {
    const char* name;
    PortFinding finding;
    bool remembered;
    TScanSettings after;  // the place afterwards
};

void PrintTo(const PlaceCase& c, std::ostream* out) {
    *out << c.name;
}

PortFinding Found(int port, int lineIndex) {
    PortFinding finding;
    finding.port = {port, "/dev/ttyS" + std::to_string(port)};
    finding.found = true;
    finding.lineIndex = lineIndex;
    finding.lineSettings = lineIndex >= 0 ? LineSettingsTable[lineIndex] : "19200,e,8,1";
    return finding;
}

PortFinding NotFound(int port) {
    PortFinding finding = Found(port, 7);
    finding.found = false;
    return finding;
}

const TScanSettings Before{9, "4800,e,8,1", 1};

class RememberFoundPlaceTest : public ::testing::TestWithParam<PlaceCase> {};

TEST_P(RememberFoundPlaceTest, OnlyASweepsFindOnTheWindowsPortsIsKept) {
    const PlaceCase& c = GetParam();
    TScanSettings place = Before;

    EXPECT_EQ(RememberFoundPlace(c.finding, place), c.remembered);

    EXPECT_EQ(place.commNo, c.after.commNo);
    EXPECT_EQ(place.baudRate, c.after.baudRate);
    EXPECT_EQ(place.baudRateNo, c.after.baudRateNo);
}

INSTANTIATE_TEST_SUITE_P(
    Findings, RememberFoundPlaceTest,
    ::testing::Values(PlaceCase{"swept_on_com4", Found(4, 2), true, {4, "9600,n,8,1", 2}},
                      PlaceCase{"swept_on_com1", Found(1, 11), true, {1, "115200,e,8,1", 11}},
                      PlaceCase{"swept_on_com16", Found(16, 0), true, {16, "4800,n,8,1", 0}},
                      PlaceCase{"at_the_stored_place", Found(4, -1), false, Before},
                      PlaceCase{"not_found", NotFound(4), false, Before},
                      PlaceCase{"swept_on_com17", Found(17, 2), false, Before},
                      PlaceCase{"a_device_no_port_number_names", Found(0, 2), false, Before}),
    [](const auto& info) { return std::string(info.param.name); });

using ScanPortsPlaceTest = PortBenchTest;

// The place passed is tried first, whatever the program's own settings say; they are left as
// they were.
TEST_F(ScanPortsPlaceTest, StartsAtThePlaceItIsGiven) {
    sim::ModuleConfig config;
    config.line = {57600, 'e', 8, 1};
    sim::PtyModule& module = PlugModule(3, config);
    ScanSettings = {3, "4800,n,8,1", 0};

    NoProgress progress;
    const std::vector<PortFinding> findings =
        ScanPorts({{3, ports.PortPath(3)}}, {3, "57600,e,8,1", 9}, progress, [] {});

    ASSERT_EQ(findings.size(), 1u);
    EXPECT_TRUE(findings[0].found);
    EXPECT_EQ(findings[0].lineIndex, -1);  // the stored place, not the sweep
    EXPECT_EQ(findings[0].lineSettings, "57600,e,8,1");
    EXPECT_TRUE(findings[0].infoRead);
    const std::vector<sim::ReceivedFrame> log = module.Log();
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log.front().payload, "S01");
    EXPECT_EQ(log.front().seen.baud, 57600u);
    std::vector<std::string> payloads;
    for (const sim::ReceivedFrame& frame : log) payloads.push_back(frame.payload);
    EXPECT_EQ(payloads, (std::vector<std::string>{"S01", "V01", "G06"}));
    EXPECT_EQ(ScanSettings.commNo, 3);
    EXPECT_EQ(ScanSettings.baudRate, "4800,n,8,1");
    EXPECT_FALSE(store.HoldsAnyFile());
}

}  // namespace
}  // namespace razidoziv::test
