// A hundred scans and clears in a row leave the tool's process as they found it: no descriptor
// and no heap is kept from one round to the next.
#include <gtest/gtest.h>

#include <string>

#include "Clear.h"
#include "Clock.h"
#include "FaultFixture.h"
#include "Procedure.h"
#include "ProgramState.h"
#include "Scan.h"
#include "SimProcess.h"

namespace razidoziv::test {
namespace {

constexpr int Rounds = 100;
constexpr int WarmUpRounds = 3;
constexpr int SpareDescriptors = 2;
constexpr std::size_t SpareHeapBytes = 4096;

// Real time and real short pauses, so transactions wait for the module as ever; the procedures'
// pauses before a command are skipped so a hundred rounds take seconds, not a minute.
class CommandPausesSkipped final : public Clock {
  public:
    std::uint64_t NowMs() override { return SystemClock().NowMs() + skippedMs_; }
    void SleepMs(unsigned ms) override {
        if (ms >= CommandPauseMs) {
            skippedMs_ += ms;
        } else {
            SystemClock().SleepMs(ms);
        }
    }

  private:
    std::uint64_t skippedMs_ = 0;
};

class RepeatTest : public FaultTest {
  protected:
    void Round(int round) {
        ViewRecorder window;
        ScanModule(window);
        ASSERT_EQ(window.Caption(Panel::Msg), "Get Module Info Ok. (COM : #5)") << round;
        ClearCustomerRegister(window);
        ASSERT_EQ(window.Caption(Panel::Msg), "Clear Customer Register Ok") << round;
    }
};

TEST_F(RepeatTest, HundredScansAndClearsKeepDescriptorsAndHeapFlat) {
    SimProcess module;
    module.Start(ports.PortPath(5), {"--line", "19200,e,8,1"});
    ASSERT_FALSE(HasFatalFailure());
    KnowPlace(5, "19200,e,8,1", 5);
    CommandPausesSkipped clock;
    UseClock(&clock);

    for (int round = 0; round < WarmUpRounds; ++round) {
        Round(round);
        ASSERT_FALSE(HasFatalFailure());
    }
    const int descriptorsBefore = OpenDescriptorCount();
    const std::size_t heapBefore = HeapInUse();
    for (int round = 0; round < Rounds; ++round) {
        Round(round);
        ASSERT_FALSE(HasFatalFailure());
    }
    const int descriptorsAfter = OpenDescriptorCount();
    const std::size_t heapAfter = HeapInUse();
    UseClock(nullptr);

    RecordProperty("descriptors_before", descriptorsBefore);
    RecordProperty("descriptors_after", descriptorsAfter);
    RecordProperty("heap_growth_bytes", std::to_string(static_cast<long long>(heapAfter) -
                                                       static_cast<long long>(heapBefore)));
    ASSERT_GT(descriptorsBefore, 0);
    EXPECT_LE(descriptorsAfter, descriptorsBefore + SpareDescriptors);
    EXPECT_LE(heapAfter, heapBefore + SpareHeapBytes)
        << "heap grew by " << (heapAfter - heapBefore) << " bytes";
    const std::vector<sim::ReceivedFrame> log = module.Stop();
    EXPECT_TRUE(ClearOnlyAfterValidSerial(log, true));
    EXPECT_EQ(log.size(), static_cast<std::size_t>(5 * (Rounds + WarmUpRounds)));
    for (const sim::ReceivedFrame& frame : log) EXPECT_TRUE(frame.answered) << frame.payload;
}

}  // namespace
}  // namespace razidoziv::test
