// A hundred scans and clears in a row leave the tool's process as they found it: no descriptor
// and no heap is kept from one round to the next.
#include <gtest/gtest.h>

#include <string>

#include "Clear.h"
#include "FaultFixture.h"
#include "Procedure.h"
#include "Scan.h"
#include "SimProcess.h"

namespace razidoziv::test {
namespace {

constexpr int Rounds = 100;
constexpr int WarmUpRounds = 3;
constexpr int SpareDescriptors = 2;
constexpr std::size_t SpareHeapBytes = 4096;

class RepeatTest : public FaultTest {
  protected:
    void Round(int round) {
        ViewRecorder shown;
        window.Scan(shown);
        ASSERT_EQ(shown.Caption(Panel::Msg), "Get Module Info Ok. (COM : #5)") << round;
        window.Clear(shown);
        ASSERT_EQ(shown.Caption(Panel::Msg), "Clear Customer Register Ok") << round;
    }
};

TEST_F(RepeatTest, HundredScansAndClearsKeepDescriptorsAndHeapFlat) {
    SimProcess module;
    module.Start(ports.PortPath(5), {"--line", "19200,e,8,1"});
    ASSERT_FALSE(HasFatalFailure());
    KnowPlace(5, "19200,e,8,1", 5);
    // The module, in a process of its own, answers every request: a module kept from running
    // for a while on a busy machine is waited for rather than missed. The procedures' pauses
    // before a command take no real time, so a hundred rounds take seconds, not a minute.
    lineTime->ExpectEveryRequestAnswered();
    lineTime->SkipPausesFrom(CommandPauseMs);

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
