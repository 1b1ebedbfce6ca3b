// Lines that never let a try rest: one whose input never runs empty (a device chattering at full
// speed) and one whose output does not drain (stopped as by XOFF). Every try still ends within
// its limit, the window's events keep running, and a clear ends in its failure outcome. And a
// line that another program reads, which would take the module's replies: it is passed over.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "Clear.h"
#include "Commands.h"
#include "FaultFixture.h"
#include "Frame.h"
#include "HeldTerminal.h"
#include "PortLink.h"
#include "Scan.h"
#include "SerialPort.h"
#include "TestLink.h"

namespace razidoziv::test {
namespace {

using Clock = std::chrono::steady_clock;
using Ms = std::chrono::duration<double, std::milli>;

constexpr int Port = 5;
// The pauses of sending, the limit and its grace; then a generous allowance for a busy machine,
// where the tool's thread may wait its turn for a good part of a second.
constexpr double LongestTryMs = 9 + ReplyTimeLimitMs + ReplyGraceMs;
constexpr double AllowanceMs = 1000;
// A try that let the window's events run only at its end would leave a gap of its whole length.
constexpr double LongestEventGapMs = ReplyTimeLimitMs;

// Keeps the far end's output full of NMEA-like chatter (never a frame) until stopped, or for
// at most a few seconds, so that a tool that never ends a try still lets the test finish.
class LineFiller {
  public:
    explicit LineFiller(int master) : master_(master) {
        fcntl(master_, F_SETFL, fcntl(master_, F_GETFL) | O_NONBLOCK);
        thread_ = std::thread([this] { Run(); });
    }
    ~LineFiller() { Stop(); }

    void Stop() {
        running_ = false;
        if (thread_.joinable()) thread_.join();
    }
    long long written() const { return written_; }

  private:
    void Run() {
        std::string chatter;
        while (chatter.size() < 4096) chatter += "$GPGGA,123519,4807.038,N,01131.000,E,1,08*47\r\n";
        const auto end = Clock::now() + std::chrono::seconds(5);
        while (running_ && Clock::now() < end) {
            pollfd room{master_, POLLOUT, 0};
            if (poll(&room, 1, 5) <= 0) continue;
            const ssize_t count = write(master_, chatter.data(), chatter.size());
            if (count > 0) written_ += count;
            char drained[256];
            while (read(master_, drained, sizeof drained) > 0) {
            }
        }
    }

    int master_;
    std::thread thread_;
    std::atomic<bool> running_{true};
    std::atomic<long long> written_{0};
};

class BusyLineTest : public FaultTest {
  protected:
    void SetUp() override {
        FaultTest::SetUp();
        // Bytes that keep coming cost the LineTime nothing: these tries are timed by the
        // system's clock, as the tool's are.
        UseClock(nullptr);
        pty_.Open();
        ASSERT_FALSE(HasFatalFailure());
        ports.Link(Port, pty_.terminalPath());
        KnowPlace(Port, "115200,n,8,1", 10);
        window.KnowModule(Port, "115200,n,8,1", "MK200417");
    }

    PtyPair pty_;
};

TEST_F(BusyLineTest, InputThatNeverRunsEmptyEndsEveryTryWithinTheLimit) {
    ASSERT_TRUE(OpenCommPort(Port, "115200,n,8,1"));
    LineFiller filler(pty_.master());
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    Clock::time_point lastEvents = Clock::now();
    double longestGapMs = 0;
    int eventRuns = 0;
    const auto noteGap = [&] {
        const Clock::time_point now = Clock::now();
        longestGapMs = std::max(longestGapMs, Ms(now - lastEvents).count());
        lastEvents = now;
    };
    TestLink window;
    window.events = [&] {
        noteGap();
        ++eventRuns;
    };

    double longestMs = 0;
    for (int i = 0; i < 8; ++i) {
        const long long before = filler.written();
        const int runsBefore = eventRuns;
        lastEvents = Clock::now();
        const Clock::time_point start = Clock::now();
        EXPECT_FALSE(window.Transact("S01"));
        const double tookMs = Ms(Clock::now() - start).count();
        noteGap();
        longestMs = std::max(longestMs, tookMs);
        EXPECT_GT(filler.written() - before, 4096) << "the line ran dry during try " << i;
        // About one run every 20 ms of the try; a busy machine may take most of them away.
        EXPECT_GE(eventRuns - runsBefore, 3) << "try " << i;
    }
    filler.Stop();
    CloseCommPort();

    RecordProperty("longest_try_ms", std::to_string(longestMs));
    RecordProperty("longest_event_gap_ms", std::to_string(longestGapMs));
    std::printf("longest try %.1f ms, longest gap between event runs %.1f ms\n", longestMs,
                longestGapMs);
    EXPECT_GE(longestMs, ReplyTimeLimitMs);
    EXPECT_LT(longestMs, LongestTryMs + AllowanceMs);
    EXPECT_LT(longestGapMs, LongestEventGapMs);
}

TEST_F(BusyLineTest, ClearOnALineThatNeverRunsEmptyFails) {
    LineFiller filler(pty_.master());
    const Cost cost = Measure([&] { window.Clear(view); });
    filler.Stop();
    EXPECT_EQ(view.Caption(Panel::Msg), "Clear Customer Register Error");
    // Two tries, each a 100 ms pause and an S01 that runs to its limit.
    EXPECT_LT(cost.wallMs, 2 * (100 + LongestTryMs) + 2 * AllowanceMs);
    EXPECT_FALSE(CommPort.isOpen);
}

Task<bool> AskSerial(PortLink& link) {
    const bool answered = co_await RequestSerial(link);
    co_return answered;
}

// Ports worked at once: a chattering port ends its tries within the same limit, and the quiet
// port beside it is not held up by it.
TEST_F(BusyLineTest, ChatteringPortAmongOthersEndsWithinTheLimit) {
    PtyPair quiet;
    quiet.Open();
    ASSERT_FALSE(HasFatalFailure());
    PortLoop loop;
    PortLink chattering(loop);
    PortLink beside(loop);
    ASSERT_TRUE(chattering.port.Open(Port, "115200,n,8,1"));
    ASSERT_TRUE(beside.port.OpenDevice(quiet.terminalPath(), 0, "115200,n,8,1"));
    LineFiller filler(pty_.master());
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    const long long before = filler.written();
    Task<bool> noise = AskSerial(chattering);
    Task<bool> nothing = AskSerial(beside);
    const Clock::time_point start = Clock::now();
    loop.Start(noise);
    loop.Start(nothing);
    loop.Run();
    const double tookMs = Ms(Clock::now() - start).count();
    filler.Stop();
    EXPECT_FALSE(noise.Result());
    EXPECT_FALSE(nothing.Result());
    EXPECT_GT(filler.written() - before, 4096) << "the line ran dry";
    EXPECT_GE(tookMs, ReplyTimeLimitMs);
    EXPECT_LT(tookMs, LongestTryMs + AllowanceMs);
    EXPECT_EQ(quiet.ReadFromMaster(7, 1000),
              (std::vector<std::uint8_t>{0x0F, 0x53, 0x30, 0x31, 0x35, 0x44, 0x0D}));
}

// Output stopped: each request's first write gives up after its limit and the try ends there.
TEST_F(BusyLineTest, ClearOnALineThatDoesNotDrainFails) {
    ASSERT_EQ(tcflow(pty_.terminal(), TCOOFF), 0);
    const Cost cost = Measure([&] { window.Clear(view); });
    EXPECT_EQ(view.Caption(Panel::Msg), "Clear Customer Register Error");
    EXPECT_GE(cost.wallMs, 2 * (100 + WriteLimitMs));
    EXPECT_LT(cost.wallMs, 2 * (100 + WriteLimitMs) + 2 * AllowanceMs);
    EXPECT_LT(cost.CpuShare(), 0.3) << cost.cpuMs << " ms of CPU in " << cost.wallMs << " ms";
    EXPECT_FALSE(CommPort.isOpen);
    ASSERT_EQ(tcflow(pty_.terminal(), TCOON), 0);
    EXPECT_TRUE(pty_.ReadFromMaster(1, 50).empty()) << "a request went out after all";
}

using ReadLineTest = FaultTest;

// A terminal program left open on the module's line, with no lock: the scan sends nothing
// there, names the program in the hint, and finds the module once the program is gone.
TEST_F(ReadLineTest, LineAnotherProgramReadsIsPassedOverUntilItIsGone) {
    sim::PtyModule& module = PlugModule(3);
    HeldTerminal reader;
    ASSERT_TRUE(reader.Hold(module.TerminalPath(), "port-reader", O_RDONLY));

    window.Scan(view);

    EXPECT_EQ(view.Caption(Panel::Msg), "Module Not Find");
    EXPECT_EQ(view.Hint(), "Ports passed over:\nCOM3 (" + module.TerminalPath() +
                               "): busy; held by port-reader (pid " + std::to_string(reader.pid()) +
                               ", user " + UserNameOf(geteuid()) +
                               ")\nCOM1, COM2, COM4 to COM16: no such device\n"
                               "Check that the module is powered and its cable is on one of "
                               "these ports; a module found before is tried first at its last "
                               "place.");
    EXPECT_TRUE(module.Log().empty()) << "a request went out on the line another program reads";

    reader.Stop();
    window.Scan(view);

    EXPECT_EQ(view.Caption(Panel::Msg), "Get Module Info Ok. (COM : #3)");
    EXPECT_EQ(view.Hint(), "");
    EXPECT_EQ(Payloads(module.Log()).front(), "S01");
}

}  // namespace
}  // namespace razidoziv::test
