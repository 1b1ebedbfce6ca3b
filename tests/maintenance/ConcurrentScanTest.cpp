// Two scans at the same time, each on its own port and its own thread, as a service running
// the procedure for two clients would: each finds its own module and keeps only its own state.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <memory>
#include <string>
#include <thread>

#include "PortBench.h"
#include "Scan.h"
#include "SerialPort.h"
#include "Texts.h"
#include "ViewRecorder.h"

namespace razidoziv::test {
namespace {

constexpr auto LongestWait = std::chrono::seconds(30);

// A recording window that, the first time the scan lets events run once the module's serial
// number is on its panel, waits until the other scan has ended: the other one then runs
// whole in the middle of this one, between the serial number and the version.
class PausingView final : public ViewRecorder {
  public:
    PausingView(std::string serialCaption, std::shared_future<void> otherEnded)
        : serialCaption_(std::move(serialCaption)), otherEnded_(std::move(otherEnded)) {}

    void ProcessPendingEvents() override {
        ViewRecorder::ProcessPendingEvents();
        if (paused_.load() || Caption(Panel::Serial) != serialCaption_) return;
        paused_.store(true);
        waitedInTime_ = otherEnded_.wait_for(LongestWait) == std::future_status::ready;
    }

    bool Paused() const { return paused_.load(); }
    bool WaitedInTime() const { return waitedInTime_; }

  private:
    std::string serialCaption_;
    std::shared_future<void> otherEnded_;
    std::atomic<bool> paused_{false};
    bool waitedInTime_ = false;
};

using ConcurrentScanTest = PortBenchTest;

std::vector<std::string> Payloads(sim::PtyModule& module) {
    std::vector<std::string> payloads;
    for (const sim::ReceivedFrame& frame : module.Log()) payloads.push_back(frame.payload);
    return payloads;
}

TEST_F(ConcurrentScanTest, TwoScansOnTwoPortsEachFindTheirOwnModule) {
    sim::ModuleConfig third;
    third.serial = "MK000003";
    third.version = "03.20-03";
    third.customer = "CUSTOMER ON THE THIRD PORT 003";
    sim::PtyModule& onThird = PlugModule(3, third);
    sim::ModuleConfig fourth;
    fourth.serial = "MK000004";
    fourth.version = "04.10-04";
    fourth.customer = "CUSTOMER ON THE FOURTH PORT 04";
    fourth.line = {9600, 'n', 8, 1};
    sim::PtyModule& onFourth = PlugModule(4, fourth);
    ASSERT_FALSE(HasFatalFailure());

    std::promise<void> fourthEnded;
    PausingView thirdView("S/N : MK000003", fourthEnded.get_future().share());
    ViewRecorder fourthView;
    SerialPort thirdPort;  // the caller's; the other scan opens one of its own
    ModuleScan thirdScan;
    ModuleScan fourthScan;

    std::thread thirdThread([&] {
        thirdScan = ScanModule(thirdView, {{3, "19200,e,8,1", 5}, LanguageEnglish, &thirdPort});
    });
    std::thread fourthThread([&] {
        // Not before the other scan has its module's serial number on its panel and waits, so
        // that the whole of this scan falls inside the other one.
        const auto giveUp = std::chrono::steady_clock::now() + LongestWait;
        while (!thirdView.Paused() && std::chrono::steady_clock::now() < giveUp) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        fourthScan = ScanModule(fourthView, {{4, "9600,n,8,1", 2}, LanguageChineseGB, nullptr});
        fourthEnded.set_value();
    });
    fourthThread.join();
    thirdThread.join();

    EXPECT_TRUE(thirdView.Paused());
    EXPECT_TRUE(thirdView.WaitedInTime());
    EXPECT_TRUE(thirdScan.ready);
    EXPECT_EQ(thirdScan.finding.port.number, 3);
    EXPECT_EQ(thirdScan.finding.lineSettings, "19200,e,8,1");
    EXPECT_EQ(ScannedSerial(thirdScan), "MK000003");
    EXPECT_EQ(ScannedVersion(thirdScan), "03.20-03");
    EXPECT_EQ(ScannedCustomer(thirdScan), "CUSTOMER ON THE THIRD PORT 003");
    EXPECT_EQ(thirdView.Caption(Panel::Msg), "Get Module Info Ok. (COM : #3)");
    EXPECT_EQ(thirdView.Caption(Panel::Version), "VER : 03.20-03");
    EXPECT_EQ(thirdView.Caption(Panel::Customer), "Customer : CUSTOMER ON THE THIRD PORT 003");
    EXPECT_FALSE(thirdPort.isOpen);

    EXPECT_TRUE(fourthScan.ready);
    EXPECT_EQ(fourthScan.finding.port.number, 4);
    EXPECT_EQ(fourthScan.finding.lineSettings, "9600,n,8,1");
    EXPECT_EQ(ScannedSerial(fourthScan), "MK000004");
    EXPECT_EQ(ScannedVersion(fourthScan), "04.10-04");
    EXPECT_EQ(ScannedCustomer(fourthScan), "CUSTOMER ON THE FOURTH PORT 04");
    EXPECT_EQ(DecodeText(fourthView.Caption(Panel::Msg), LanguageChineseGB),
              "读取模组资讯完成. (串口 : #4)");
    EXPECT_EQ(DecodeText(fourthView.Caption(Panel::Serial), LanguageChineseGB), "序号 : MK000004");

    // Each module heard its own scan only: the stored place's S01, then V01 and G06.
    const std::vector<std::string> scanFrames = {"S01", "V01", "G06"};
    EXPECT_EQ(Payloads(onThird), scanFrames);
    EXPECT_EQ(Payloads(onFourth), scanFrames);
}

}  // namespace
}  // namespace razidoziv::test
