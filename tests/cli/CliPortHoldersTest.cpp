// A port in use names who holds it, as fuser finds it: the holding process's id, program and
// user, in ports (text and JSON) and in the hint of a scan that passed the port over. A process
// of another user that the operator may not look into is still said to be there. A program
// that only has the port open, with no lock, holds it as well when it can read it.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "CliFixture.h"
#include "HeldTerminal.h"
#include "PtyPair.h"

namespace razidoziv::test {
namespace {

constexpr char Holder[] = "port-holder";

class CliPortHoldersTest : public CliFixture {
  protected:
    // The line ports prints for COMn.
    static std::string LineOf(const std::string& out, int port) {
        const std::string start = "COM" + std::to_string(port) + " (";
        const std::size_t at = out.find(start);
        if (at == std::string::npos) return {};
        return out.substr(at, out.find('\n', at) - at);
    }

    std::string PortLine(int port, const std::string& state) const {
        return "COM" + std::to_string(port) + " (" + ports_.PortPath(port) + "): " + state;
    }

    HeldTerminal held_;
};

struct LanguageCase {
    const char* name;
    const char* language;
    const char* state;  // "in use" in the language
    const char* held;   // {P} the holder's pid, {U} its user
};

void PrintTo(const LanguageCase& c, std::ostream* out) {
    *out << c.name;
}

class CliHeldPortTest : public CliPortHoldersTest,
                        public ::testing::WithParamInterface<LanguageCase> {};

std::string Filled(std::string text, pid_t pid, const std::string& user) {
    text.replace(text.find("{P}"), 3, std::to_string(pid));
    text.replace(text.find("{U}"), 3, user);
    return text;
}

TEST_P(CliHeldPortTest, PortsNamesTheHoldingProcess) {
    ASSERT_TRUE(held_.Start(Holder));
    ports_.Link(2, held_.terminalPath());
    const std::string user = UserNameOf(geteuid());

    const ProgramResult result = RunCli({"ports", "--language", GetParam().language});

    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(LineOf(result.out, 2), PortLine(2, std::string(GetParam().state) + " - " +
                                                     Filled(GetParam().held, held_.pid(), user)))
        << result.out;
}

INSTANTIATE_TEST_SUITE_P(
    Languages, CliHeldPortTest,
    ::testing::Values(LanguageCase{"english", "english", "in use",
                                   "busy; held by port-holder (pid {P}, user {U})"},
                      LanguageCase{"simplified", "chinesegb", "被占用",
                                   "被占用，正在使用它的程序：port-holder (进程 {P}，用户 {U})"},
                      LanguageCase{"traditional", "chinesebig5", "被佔用",
                                   "被佔用，正在使用它的程式：port-holder (行程 {P}，使用者 {U})"}),
    [](const auto& info) { return std::string(info.param.name); });

// The port open beside the tool by another process, with no lock, or served by marlok-sim
// (which keeps the terminal end open itself).
struct BesideCase {
    const char* name;
    int flags;  // how the other process has it open; -1: marlok-sim serves it
    bool inUse;
};

void PrintTo(const BesideCase& c, std::ostream* out) {
    *out << c.name;
}

class CliPortOpenBesideTest : public CliPortHoldersTest,
                              public ::testing::WithParamInterface<BesideCase> {};

TEST_P(CliPortOpenBesideTest, PortsIsInUseOnlyWhereTheOtherCanRead) {
    const BesideCase& c = GetParam();
    PtyPair line;
    if (c.flags < 0) {
        StartModule(2, {"--line", "4800,n,8,1"});
    } else {
        line.Open();
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_TRUE(held_.Hold(line.terminalPath(), Holder, c.flags));
        ports_.Link(2, line.terminalPath());
    }

    const ProgramResult result = RunCli({"ports"});

    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(LineOf(result.out, 2),
              PortLine(2, c.inUse ? "in use - busy; held by port-holder (pid " +
                                        std::to_string(held_.pid()) + ", user " +
                                        UserNameOf(geteuid()) + ")"
                                  : std::string("usable")))
        << result.out;
}

INSTANTIATE_TEST_SUITE_P(Holders, CliPortOpenBesideTest,
                         ::testing::Values(BesideCase{"read_only", O_RDONLY, true},
                                           BesideCase{"read_write", O_RDWR, true},
                                           BesideCase{"write_only", O_WRONLY, false},
                                           BesideCase{"served_by_the_simulator", -1, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(CliPortHoldersTest, JsonListsTheHoldersAndNoneForAFreePort) {
    ASSERT_TRUE(held_.Start(Holder));
    ports_.Link(2, held_.terminalPath());
    PtyPair free;
    free.Open();
    ASSERT_FALSE(HasFatalFailure());
    ports_.Link(3, free.terminalPath());

    const ProgramResult result = RunCli({"ports", "--json"});

    EXPECT_EQ(result.exitCode, 0) << result.err;
    const std::string held =
        "\"holders\":[{\"other_user\":false,\"pid\":" + std::to_string(held_.pid()) +
        ",\"program\":\"port-holder\",\"user\":\"" + UserNameOf(geteuid()) + "\"}]";
    EXPECT_NE(result.out.find(held + ",\"links\":[],\"manufacturer\":null,\"mapped\":false,"
                                     "\"port\":2,"),
              std::string::npos)
        << result.out;
    EXPECT_NE(result.out.find("\"holders\":[],\"links\":[],\"manufacturer\":null,\"mapped\":false,"
                              "\"port\":3,"),
              std::string::npos)
        << result.out;
    EXPECT_NE(result.out.find("\"port\":3,\"product\":null,\"product_id\":null,\"reason\":null,"),
              std::string::npos)
        << result.out;
}

// The scan's hint of the ports passed over says the same.
TEST_F(CliPortHoldersTest, ScanHintNamesTheHolder) {
    ASSERT_TRUE(held_.Start(Holder));
    ports_.Link(2, held_.terminalPath());

    const ProgramResult result = RunCli({"scan"});

    EXPECT_EQ(result.exitCode, 1) << result.err;
    EXPECT_NE(result.out.find("Ports passed over:\nCOM2 (" + held_.terminalPath() +
                              "): busy; held by port-holder (pid " + std::to_string(held_.pid()) +
                              ", user " + UserNameOf(geteuid()) + ")\n"),
              std::string::npos)
        << result.out;
}

// The holder's user has no account: its number stands for its name.
TEST_F(CliPortHoldersTest, AnotherUsersProcessIsNamedWithItsUser) {
    if (geteuid() != 0) GTEST_SKIP() << "needs root, to hold the port as another user";
    const RunAs other = OwnOperator();
    ASSERT_TRUE(held_.Start(Holder, other));
    ports_.Link(2, held_.terminalPath());

    const ProgramResult text = RunCli({"ports"});
    const ProgramResult json = RunCli({"ports", "--json"});

    EXPECT_EQ(LineOf(text.out, 2),
              PortLine(2, "in use - busy; held by port-holder (pid " + std::to_string(held_.pid()) +
                              ", user " + std::to_string(other.uid) + ")"))
        << text.out;
    EXPECT_NE(json.out.find(
                  "\"holders\":[{\"other_user\":true,\"pid\":" + std::to_string(held_.pid()) +
                  ",\"program\":\"port-holder\",\"user\":\"" + std::to_string(other.uid) + "\"}]"),
              std::string::npos)
        << json.out;
}

// An operator may not look into another user's open files: the holder (root's) is counted, not
// named, and the guess of what it might be gives way to that.
TEST_F(CliPortHoldersTest, AnOperatorIsToldOfAnotherUsersProcess) {
    if (geteuid() != 0) GTEST_SKIP() << "needs root, to run the program as another user";
    ASSERT_TRUE(held_.Start(Holder));
    ports_.Link(2, held_.terminalPath());

    const ProgramResult text = RunCliAsOperator({"ports"});
    const ProgramResult json = RunCliAsOperator({"ports", "--json"});

    EXPECT_EQ(text.exitCode, 0) << text.err;
    EXPECT_EQ(LineOf(text.out, 2), PortLine(2, "in use - busy; held by a process of another user"))
        << text.out;
    EXPECT_NE(json.out.find("\"holders\":[{\"other_user\":true,\"pid\":null,\"program\":null,"
                            "\"user\":null}]"),
              std::string::npos)
        << json.out;
}

}  // namespace
}  // namespace razidoziv::test
