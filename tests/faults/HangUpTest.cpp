// A module pulled out halfway through a reply: in a bare transaction, a sweep, a scan and a
// clear. Each ends in its failure outcome soon, waiting rather than spinning, and the next scan
// works once the module is plugged back in.
#include <gtest/gtest.h>

#include <string>

#include "Clear.h"
#include "Clock.h"
#include "FaultFixture.h"
#include "Frame.h"
#include "Scan.h"
#include "SerialPort.h"
#include "TestLink.h"

namespace razidoziv::test {
namespace {

constexpr int Port = 5;
constexpr const char* Line = "4800,n,8,1";  // index 0: a sweep finds the module at once
// By the link's own clock: generous, the slowest case needs about 0.9 s.
constexpr std::uint64_t AboutASecondMs = 2500;
// By the wall clock only an end at all is asked for: a busy machine stretches every millisecond
// the link waits.
constexpr double NoHangMs = 30000;
constexpr double MostCpuShare = 0.3;

sim::ModuleConfig HangingUpAfter(int frames) {
    sim::ModuleConfig config;
    config.line = {4800, 'n', 8, 1};
    config.faults.hangUpAfterFrames = frames;
    return config;
}

std::string LastLineStarting(const std::vector<std::string>& lines, const std::string& start) {
    for (auto line = lines.rbegin(); line != lines.rend(); ++line) {
        if (line->rfind(start, 0) == 0) return *line;
    }
    return {};
}

class HangUpTest : public FaultTest {
  protected:
    // The run, with the link's milliseconds it took.
    template <typename Run>
    Cost MeasureLink(Run&& run) {
        const std::uint64_t start = LinkClock().NowMs();
        const Cost cost = Measure(run);
        linkMs_ = LinkClock().NowMs() - start;
        return cost;
    }

    void ExpectWaitedNotSpun(const Cost& cost) {
        EXPECT_LT(linkMs_, AboutASecondMs);
        EXPECT_LT(cost.wallMs, NoHangMs);
        EXPECT_LT(cost.CpuShare(), MostCpuShare)
            << cost.cpuMs << " ms of CPU in " << cost.wallMs << " ms";
    }

    std::uint64_t linkMs_ = 0;

    void ExpectNextScanWorks(sim::PtyModule& module) {
        PlugBack(module, Port);
        ASSERT_FALSE(HasFatalFailure());
        ViewRecorder next;
        window.Scan(next);
        EXPECT_EQ(next.Caption(Panel::Msg), "Get Module Info Ok. (COM : #5)");
        EXPECT_TRUE(window.ModuleReady());
    }
};

TEST_F(HangUpTest, HalfwayThroughAReply) {
    sim::PtyModule& module = PlugModule(Port, HangingUpAfter(1));
    ASSERT_TRUE(OpenCommPort(Port, Line));
    TestLink link;
    link.LastReply = "previous";

    bool result = true;
    const Cost cost = MeasureLink([&] { result = link.Transact("S01"); });

    EXPECT_FALSE(result);
    EXPECT_EQ(link.ReplyLength, 7);  // the half of the reply that came before the line went
    EXPECT_EQ(link.LastReply, "previous");
    EXPECT_GE(cost.wallMs, 259);
    ExpectWaitedNotSpun(cost);
    EXPECT_TRUE(module.HungUp());
    CloseCommPort();
    EXPECT_FALSE(CommPort.isOpen);
    ExpectNextScanWorks(module);
}

enum class Procedure { Sweep, Scan, Clear };

struct HangUpCase {
    const char* name;
    Procedure procedure;
    int hangUpAfterFrames;  // frames the module takes in before it goes, counted from its start
    std::string message;
    bool moduleReady;
};

void PrintTo(const HangUpCase& c, std::ostream* out) {
    *out << c.name;
}

class ProcedureHangUpTest : public HangUpTest, public ::testing::WithParamInterface<HangUpCase> {};

TEST_P(ProcedureHangUpTest, EndsInItsFailureOutcome) {
    const HangUpCase& c = GetParam();
    sim::PtyModule& module = PlugModule(Port, HangingUpAfter(c.hangUpAfterFrames));
    if (c.procedure != Procedure::Sweep) KnowPlace(Port, Line, 0);
    if (c.procedure == Procedure::Clear) {
        window.Scan(view);  // frames 1 to 3
        ASSERT_EQ(view.Caption(Panel::Msg), "Get Module Info Ok. (COM : #5)");
    }

    ViewRecorder run;
    const Cost cost = MeasureLink([&] {
        if (c.procedure == Procedure::Clear) {
            window.Clear(run);
        } else {
            window.Scan(run);
        }
    });

    EXPECT_TRUE(module.HungUp());
    EXPECT_EQ(run.Caption(Panel::Msg), c.message);
    const std::vector<std::string> lines = run.Lines();
    EXPECT_EQ(LastLineStarting(lines, "Indicator"), "Indicator red");
    EXPECT_EQ(LastLineStarting(lines, "Tone"), "Tone 300 300");
    EXPECT_EQ(lines.back(), "Default cursor");
    EXPECT_TRUE(run.WindowEnabled());
    EXPECT_FALSE(run.Busy());
    EXPECT_EQ(window.ModuleReady(), c.moduleReady);
    EXPECT_FALSE(CommPort.isOpen);
    ExpectWaitedNotSpun(cost);
    ExpectNextScanWorks(module);
}

INSTANTIATE_TEST_SUITE_P(
    Procedures, ProcedureHangUpTest,
    ::testing::Values(
        // The sweep's first try at COM5 is cut off, the second meets a dead line, and the port
        // is gone when the sweep reopens it with the next setting.
        HangUpCase{"sweep", Procedure::Sweep, 1, "Module Not Find", false},
        // At the stored place: three tries of S01, then a sweep that finds the port gone.
        HangUpCase{"scan_serial", Procedure::Scan, 1, "Module Not Find", false},
        // S01 answered, the version reply cut off: both version tries fail.
        HangUpCase{"scan_version", Procedure::Scan, 2, "Get Module Info Error. (COM : #5)", false},
        // The scan took frames 1 to 3; the clear's S01 is answered and its F06 reply cut off,
        // and the second try's S01 meets a dead line. A clear leaves the scanned module as it was.
        HangUpCase{"clear", Procedure::Clear, 5, "Clear Customer Register Error", true}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace razidoziv::test
