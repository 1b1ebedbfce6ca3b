// The system's serial device on real pseudo-terminals and other files, through OpenCommPort.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "Frame.h"
#include "HeldTerminal.h"
#include "PortFolder.h"
#include "PortLoop.h"
#include "PortReaders.h"
#include "PortTask.h"
#include "ProgramStateGuard.h"
#include "PtyPair.h"
#include "SameSettings.h"
#include "SerialPort.h"
#include "TestLink.h"

namespace razidoziv {
namespace {

using Bytes = std::vector<std::uint8_t>;
// The links in the test folder and the calls to OpenCommPort have to use the same number, since
// the link for this number is what the open resolves to.
constexpr int Port = 7;

// Everything a careless open would carry over: line editing, CR to LF, XON/XOFF, echo,
// output processing, signals, 9600 baud.
termios HostileSettings(termios mode) {
    // ICRNL would turn a frame's closing CR into LF, ISTRIP would clear the top bit of a byte, and
    // IXON would take the XON and XOFF bytes out of the input.
    mode.c_iflag |= ICRNL | IXON | IXOFF | ISTRIP | BRKINT;
    mode.c_oflag |= OPOST | ONLCR;
    mode.c_lflag |= ICANON | ECHO | ECHOE | ISIG | IEXTEN;
    // With VMIN at 1, a raw read would block until a byte came, so an open that left it alone
    // would hang on a silent line.
    mode.c_cc[VMIN] = 1;
    // No test here opens the port at 9600, so reading 9600 back means that the speed was left
    // alone.
    cfsetispeed(&mode, B9600);
    cfsetospeed(&mode, B9600);
    return mode;
}

using test::ExpectSameSettings;

// The tests work on the global CommPort, so each one runs under a ProgramStateGuard. Members are
// destroyed in reverse order, which makes guard_ the last to go, after the terminal and the
// folder.
class PosixPort : public ::testing::Test {
  protected:
    void LinkPty() {
        pty_.Open();
        // A fatal failure inside Open returns from Open only; without this check the helper would
        // go on to link a terminal that does not exist.
        ASSERT_FALSE(HasFatalFailure());
        folder_.Link(Port, pty_.terminalPath());
    }

    // Call it after LinkPty, which opens the pair, and before OpenCommPort, so that the port meets
    // these settings when it opens.
    void SeedHostileSettings() {
        pty_.SetTerminalSettings(HostileSettings(pty_.TerminalSettings()));
        // Read back rather than kept from the call above, so that the comparison after closing is
        // with what the terminal really held.
        seeded_ = pty_.TerminalSettings();
        // Had the seeding not taken, the later checks for cleared flags would pass without proving
        // anything.
        ASSERT_NE(seeded_.c_lflag & ICANON, 0u);
    }

    test::ProgramStateGuard guard_;
    test::PortFolder folder_;
    test::PtyPair pty_;
    termios seeded_{};
};

// Nothing is linked under the number, so the path leads nowhere. The failed open still records the
// path it tried.
TEST_F(PosixPort, AbsentDeviceFails) {
    EXPECT_FALSE(OpenCommPort(Port, "19200,e,8,1"));
    EXPECT_FALSE(CommPort.isOpen);
    EXPECT_EQ(CommPort.lastFailure, OpenFailure::NoDevice);
    EXPECT_EQ(CommPort.path, folder_.PortPath(Port));
}

TEST_F(PosixPort, RegularFileIsRefusedAndLeftAlone) {
    const std::string file = folder_.path() + "/not-a-port";
    // The unnamed stream is destroyed at the end of this statement, so the seven bytes are on file
    // before stat looks at them.
    std::ofstream(file) << "content";
    struct stat before {};
    ASSERT_EQ(stat(file.c_str(), &before), 0);
    folder_.Link(Port, file);
    EXPECT_FALSE(OpenCommPort(Port, "19200,e,8,1"));
    EXPECT_EQ(CommPort.lastFailure, OpenFailure::NotATerminal);
    struct stat after {};
    ASSERT_EQ(stat(file.c_str(), &after), 0);
    // An open that truncated the file would show here as a size of 0 instead of 7; a write would
    // show in the modification time.
    EXPECT_EQ(after.st_size, before.st_size);
    EXPECT_EQ(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec);
}

TEST_F(PosixPort, CharacterDeviceThatIsNoTerminalIsRefused) {
    // Unlike a regular file, this one is a character device and opens without error, so the file
    // type alone is not enough to refuse it.
    folder_.Link(Port, "/dev/null");
    EXPECT_FALSE(OpenCommPort(Port, "19200,e,8,1"));
    EXPECT_EQ(CommPort.lastFailure, OpenFailure::NotATerminal);
}

// PosixPort already derives from testing::Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class TerminalThatIsNoLine : public PosixPort, public ::testing::WithParamInterface<const char*> {};

// The operator's own terminal, the console, the pseudo-terminal multiplexer: terminals all, but
// frames written there would land on a screen; and a random device has no terminal settings.
TEST_P(TerminalThatIsNoLine, IsRefusedAsNoSerialDevice) {
    struct stat info {};
    if (stat(GetParam(), &info) != 0) GTEST_SKIP() << GetParam() << " is missing here";
    folder_.Link(Port, GetParam());
    EXPECT_FALSE(OpenCommPort(Port, "19200,e,8,1"));
    EXPECT_FALSE(CommPort.isOpen);
    // The same reason is expected even where the open itself would fail, as on a console the user
    // may not access, which would otherwise read as AccessDenied.
    EXPECT_EQ(CommPort.lastFailure, OpenFailure::NotATerminal);
}

INSTANTIATE_TEST_SUITE_P(Devices, TerminalThatIsNoLine,
                         ::testing::Values("/dev/tty", "/dev/console", "/dev/ptmx", "/dev/urandom"),
                         [](const auto& info) { return std::string(info.param).substr(5); });

TEST_F(PosixPort, DirectoryIsRefused) {
    folder_.Link(Port, folder_.path());
    EXPECT_FALSE(OpenCommPort(Port, "19200,e,8,1"));
    EXPECT_EQ(CommPort.lastFailure, OpenFailure::NotATerminal);
}

// Another process takes the lock first; it is let go through a pipe.
TEST_F(PosixPort, DeviceLockedByAnotherProcessIsBusy) {
    LinkPty();
    int locked[2];
    int release[2];
    // Both pipes must exist before the fork to be shared: the child reports through the first and
    // waits on the second.
    ASSERT_EQ(pipe(locked), 0);
    ASSERT_EQ(pipe(release), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The child opens the terminal itself, because a flock belongs to the open file
        // description. O_NOCTTY keeps the terminal from becoming the child's controlling one.
        const int fd = open(pty_.terminalPath().c_str(), O_RDWR | O_NOCTTY);
        const char ok = (fd >= 0 && flock(fd, LOCK_EX) == 0) ? 'y' : 'n';
        (void)!write(locked[1], &ok, 1);
        char done = 0;
        (void)!read(release[0], &done, 1);
        // Leaves without running destructors or exit handlers, so the child does not clean up the
        // parent's fixture or flush its copied output. The lock goes with its descriptors.
        _exit(0);
    }
    char ok = 0;
    // Blocks until the child has reported; without this the open below could run before the lock
    // was taken.
    ASSERT_EQ(read(locked[0], &ok, 1), 1);
    ASSERT_EQ(ok, 'y');
    EXPECT_FALSE(OpenCommPort(Port, "19200,e,8,1"));
    EXPECT_EQ(CommPort.lastFailure, OpenFailure::Busy);
    ASSERT_EQ(write(release[1], "x", 1), 1);
    int status = 0;
    // The child's exit is what frees the lock, so the last open has to come after this wait.
    waitpid(child, &status, 0);
    for (int fd : {locked[0], locked[1], release[0], release[1]}) close(fd);
    EXPECT_TRUE(OpenCommPort(Port, "19200,e,8,1"));
}

// The port open beside the tool, without a lock: a program that can read it would take the
// module's replies, so the port is busy and left as it was, the input waiting for that reader
// still there; one that only writes to it, or only names it, takes nothing. The tool's own
// process is no other program.
struct OpenBesideCase {
    const char* name;
    int flags;
    bool otherProcess;  // false: this test's own process has it open so
    bool busy;
};

void PrintTo(const OpenBesideCase& c, std::ostream* out) {
    *out << c.name;
}

class PortOpenBeside : public PosixPort, public ::testing::WithParamInterface<OpenBesideCase> {};

TEST_P(PortOpenBeside, IsBusyOnlyWhileAnotherProcessCanReadIt) {
    const OpenBesideCase& c = GetParam();
    LinkPty();
    termios raw = pty_.TerminalSettings();
    cfmakeraw(&raw);
    pty_.SetTerminalSettings(raw);
    const Bytes waiting = {0x0F, 0x53, 0x30, 0x31, 0x35, 0x44, 0x0D};
    pty_.WriteToMaster(waiting);
    test::HeldTerminal other;
    int own = -1;
    if (c.otherProcess) {
        ASSERT_TRUE(other.Hold(pty_.terminalPath(), "port-reader", c.flags));
    } else {
        own = open(pty_.terminalPath().c_str(), c.flags | O_NOCTTY | O_CLOEXEC);
        ASSERT_GE(own, 0);
    }

    EXPECT_EQ(OpenCommPort(Port, "19200,e,8,1"), !c.busy);
    EXPECT_EQ(CommPort.isOpen, !c.busy);
    EXPECT_EQ(CommPort.lastFailure, c.busy ? OpenFailure::Busy : OpenFailure::None);
    if (c.busy) {
        int queued = -1;
        ASSERT_EQ(ioctl(pty_.terminal(), FIONREAD, &queued), 0);
        EXPECT_EQ(queued, static_cast<int>(waiting.size())) << "the reader's input was taken";
    }
    CloseCommPort();

    other.Stop();
    if (own >= 0) close(own);
    EXPECT_TRUE(OpenCommPort(Port, "19200,e,8,1")) << "with the other holder gone";
    CloseCommPort();
}

INSTANTIATE_TEST_SUITE_P(Holders, PortOpenBeside,
                         ::testing::Values(OpenBesideCase{"read_only", O_RDONLY, true, true},
                                           OpenBesideCase{"read_write", O_RDWR, true, true},
                                           OpenBesideCase{"write_only", O_WRONLY, true, false},
                                           OpenBesideCase{"path_only", O_PATH, true, false},
                                           OpenBesideCase{"read_write_by_this_process", O_RDWR,
                                                          false, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// Opens port first, then, after what comes between and one wait of the loop, port second.
Task<bool> OpenAcrossAWait(PortLoop& loop, SerialPort& port, int first, int second,
                           std::function<void()> between) {
    if (!port.Open(first, "19200,e,8,1")) co_return false;
    port.Close();
    between();
    co_await loop.Sleep(1);
    const bool opened = port.Open(second, "19200,e,8,1");
    port.Close();
    co_return opened;
}

// A procedure looks for other readers once per port, at its first open, and ports that it
// first opens after a wait of a loop are looked at anew; so does the next procedure. The
// procedure is the window's loop, or the command line's run around the loops of its work.
struct ProcedureCase {
    const char* name;
    bool run;  // a run holds the loop
};

void PrintTo(const ProcedureCase& c, std::ostream* out) {
    *out << c.name;
}

class ProcedureLook : public PosixPort, public ::testing::WithParamInterface<ProcedureCase> {};

TEST_P(ProcedureLook, ComesAtEachPortsFirstOpenAndAfterEveryWait) {
    LinkPty();
    test::PtyPair second;
    second.Open();
    ASSERT_FALSE(HasFatalFailure());
    folder_.Link(Port + 1, second.terminalPath());
    test::HeldTerminal reader;
    SerialPort port;
    {
        std::optional<PortReaders> run;
        if (GetParam().run) run.emplace();
        PortLoop loop;
        Task<bool> opens = OpenAcrossAWait(loop, port, Port, Port + 1, [&] {
            ASSERT_TRUE(reader.Hold(second.terminalPath(), "port-reader", O_RDONLY));
        });
        loop.Start(opens);
        loop.Run();
        EXPECT_FALSE(opens.Result()) << "the reader that came after the first look was missed";
        EXPECT_EQ(port.lastFailure, OpenFailure::Busy);
    }
    reader.Stop();
    PortLoop next;
    Task<bool> opens = OpenAcrossAWait(next, port, Port + 1, Port, [] {});
    next.Start(opens);
    next.Run();
    EXPECT_TRUE(opens.Result()) << "the last procedure's answer stood";
}

INSTANTIATE_TEST_SUITE_P(Procedures, ProcedureLook,
                         ::testing::Values(ProcedureCase{"the_loop", false},
                                           ProcedureCase{"a_run_around_the_loop", true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PosixPort, OpenPortIsExclusiveAndReleasedAtClose) {
    LinkPty();
    ASSERT_TRUE(OpenCommPort(Port, "19200,e,8,1"));
    // A second device object in the same process is refused too, so exclusivity does not depend on
    // the holder being another process.
    auto other = MakeSystemSerialDevice();
    EXPECT_FALSE(other->Open(pty_.terminalPath()));
    EXPECT_EQ(other->LastOpenFailure(), OpenFailure::Busy);
    CloseCommPort();
    ASSERT_TRUE(other->Open(pty_.terminalPath()));
    other->Close();
    // A lock or descriptor left behind by one round would make the next one fail.
    for (int round = 0; round < 3; ++round) {
        EXPECT_TRUE(OpenCommPort(Port, "19200,e,8,1")) << round;
        CloseCommPort();
    }
}

TEST_F(PosixPort, WorkingModeWhileOpenAndSettingsPutBackAfterClose) {
    LinkPty();
    SeedHostileSettings();
    // Speed and stop bits both differ from the seeded terminal, so a setting that was not applied
    // shows.
    ASSERT_TRUE(OpenCommPort(Port, "57600,e,8,2"));
    const termios working = pty_.TerminalSettings();
    EXPECT_EQ(working.c_lflag & (ICANON | ECHO | ISIG), 0u);
    EXPECT_EQ(working.c_iflag & (ICRNL | IXON | IXOFF | ISTRIP), 0u);
    EXPECT_EQ(working.c_oflag & OPOST, 0u);
    EXPECT_EQ(working.c_cflag & (CLOCAL | CREAD), static_cast<tcflag_t>(CLOCAL | CREAD));
    EXPECT_EQ(cfgetospeed(&working), B57600);
    EXPECT_NE(working.c_cflag & CSTOPB, 0u);
    CloseCommPort();
    ExpectSameSettings(pty_.TerminalSettings(), seeded_);
}

TEST_F(PosixPort, RejectedSettingsKeepThePreviousSpeed) {
    LinkPty();
    SeedHostileSettings();
    // The parity letter x makes the whole string unusable, yet the open succeeds: 19200 is not
    // taken, the seeded 9600 stays, and raw mode is still set.
    ASSERT_TRUE(OpenCommPort(Port, "19200,x,8,1"));
    EXPECT_TRUE(CommPort.isOpen);
    const termios working = pty_.TerminalSettings();
    EXPECT_EQ(cfgetospeed(&working), B9600);
    EXPECT_EQ(working.c_lflag & ICANON, 0u);
}

// Bytes that a terminal in its usual state would translate, swallow or act on.
TEST_F(PosixPort, ControlBytesPassUnchangedBothWays) {
    LinkPty();
    SeedHostileSettings();
    ASSERT_TRUE(OpenCommPort(Port, "19200,e,8,1"));
    const Bytes bytes = {0x0D, 0x0F, 0x11, 0x13, 0x7F, 0x0A, 0x03, 0x1A, 0x04, 0x00, 0xFF, 0x15};

    ASSERT_TRUE(CommPort.Write(bytes.data(), bytes.size()));
    // Asks for one byte more than was sent, so that an added byte, such as an LF put beside the
    // CR, would be caught.
    EXPECT_EQ(pty_.ReadFromMaster(bytes.size() + 1, 200), bytes);

    pty_.WriteToMaster(bytes);
    Bytes received;
    std::uint8_t value = 0;
    // An empty read takes about a millisecond, so a lost byte ends this loop after roughly half a
    // second instead of hanging it.
    for (int i = 0; i < 500 && received.size() < bytes.size(); ++i) {
        if (CommPort.ReadByte(value)) received.push_back(value);
    }
    EXPECT_EQ(received, bytes);
    EXPECT_TRUE(pty_.ReadFromMaster(1, 50).empty()) << "the terminal echoed";
}

TEST_F(PosixPort, FrameGoesOutByteForByte) {
    LinkPty();
    ASSERT_TRUE(OpenCommPort(Port, "19200,e,8,1"));
    test::TestLink window;
    window.LastReply = "kept";
    EXPECT_FALSE(window.Transact("G06"));
    // The frame is seven bytes, so asking for eight also shows that nothing follows it.
    EXPECT_EQ(pty_.ReadFromMaster(8, 200), BuildFrame("G06"));
    EXPECT_EQ(window.LastReply, "kept");
}

TEST_F(PosixPort, EmptyReadsTakeAboutAMillisecondEvenAfterAHangUp) {
    LinkPty();
    ASSERT_TRUE(OpenCommPort(Port, "19200,e,8,1"));
    std::uint8_t value = 0;
    auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < 20; ++i) EXPECT_FALSE(CommPort.ReadByte(value));
    // Loops that count reads, like the one in ControlBytesPassUnchangedBothWays, use this pace as
    // their clock; faster empty reads would shorten their limits.
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(20));

    pty_.HangUp();  // the other end goes away: reads now fail at once underneath
    start = std::chrono::steady_clock::now();
    for (int i = 0; i < 20; ++i) EXPECT_FALSE(CommPort.ReadByte(value));
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(20));
    CloseCommPort();
}

// Output stopped as by XOFF: a write gives up after its limit instead of waiting for ever, and
// the request ends there, awaiting no reply. Started again, the line carries frames as before.
TEST_F(PosixPort, StoppedOutputEndsTheWriteAndTheRequestWithinTheLimit) {
    LinkPty();
    ASSERT_TRUE(OpenCommPort(Port, "19200,e,8,1"));
    ASSERT_EQ(tcflow(pty_.terminal(), TCOOFF), 0);
    test::TestLink window;
    window.LastReply = "kept";
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(window.Transact("S01"));
    const auto took = std::chrono::steady_clock::now() - start;
    // The lower bound proves that the write waited instead of failing at once; the 10 ms allow for
    // timer rounding.
    EXPECT_GE(took, std::chrono::milliseconds(WriteLimitMs - 10));
    // Generous: on a busy machine the tool's thread may wait its turn for a second and more.
    EXPECT_LT(took, std::chrono::milliseconds(WriteLimitMs + 2000));
    EXPECT_EQ(window.LastReply, "kept");
    EXPECT_TRUE(window.link.owed.empty()) << "a request that did not go out is owed nothing";

    ASSERT_EQ(tcflow(pty_.terminal(), TCOON), 0);
    EXPECT_FALSE(window.Transact("V01"));
    // Bytes of the stopped S01 frame still queued in the terminal would come out ahead of V01 and
    // break this match.
    EXPECT_EQ(pty_.ReadFromMaster(7, 200), BuildFrame("V01"));
    CloseCommPort();
}

}  // namespace
}  // namespace razidoziv
