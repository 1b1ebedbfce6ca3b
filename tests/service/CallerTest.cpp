// Who called, as the record names them: the program a process shows every user, since the
// service's user cannot read another user's /proc/PID/exe.
#include <gtest/gtest.h>

#include <string>

#include "Caller.h"

namespace razidoziv::service {
namespace {

// cmdline holds the words as Linux gives them in /proc, with a NUL after each, and comm a short
// name ending in a newline.
struct SelfNamedCase {
    const char* name;
    std::string cmdline;
    std::string comm;
    std::string program;
};

void PrintTo(const SelfNamedCase& c, std::ostream* out) {
    *out << c.name;
}

class SelfNamedProgramTest : public ::testing::TestWithParam<SelfNamedCase> {};

// The first word runs up to the first NUL, not the first space, and comm stands in when that word
// is empty.
TEST_P(SelfNamedProgramTest, IsTheFirstWordOfTheCommandLineElseTheComm) {
    EXPECT_EQ(SelfNamedProgram(GetParam().cmdline, GetParam().comm), GetParam().program);
}

// The explicit lengths keep the NULs, where a plain literal would end at the first one: "my tool",
// NUL, "-x", NUL makes 11 bytes. From it comes "my tool", space included. Where comm is used its
// newline is dropped, and with both empty the result is empty.
INSTANTIATE_TEST_SUITE_P(
    Processes, SelfNamedProgramTest,
    ::testing::Values(
        SelfNamedCase{"the_command_lines_first_word",
                      std::string("/usr/bin/razidoziv-cli\0clear\0--serial\0MK200417\0", 47),
                      "razidoziv-cli\n", "/usr/bin/razidoziv-cli"},
        SelfNamedCase{"a_first_word_with_spaces", std::string("my tool\0-x\0", 11), "my tool\n",
                      "my tool"},
        SelfNamedCase{"no_command_line_a_kernel_thread", "", "kworker/0:1\n", "kworker/0:1"},
        SelfNamedCase{"an_empty_first_word", std::string("\0x\0", 3), "python3\n", "python3"},
        SelfNamedCase{"nothing_shown", "", "", ""}),
    [](const auto& info) { return std::string(info.param.name); });

// The remark in brackets appears only with selfNamed set; an empty program reads "program not
// shown".
TEST(CallerText, MarksAProgramTheProcessNamedItself) {
    Caller caller{true, 1001, 4242, "ann", "/usr/bin/razidoziv-cli", false};
    EXPECT_EQ(CallerText(caller), "uid 1001, pid 4242, /usr/bin/razidoziv-cli");
    caller.selfNamed = true;
    EXPECT_EQ(CallerText(caller),
              "uid 1001, pid 4242, /usr/bin/razidoziv-cli (the name the process gives itself)");
    caller.program.clear();
    caller.selfNamed = false;
    EXPECT_EQ(CallerText(caller), "uid 1001, pid 4242, program not shown");
}

// said is the same text CallerText gives, while user falls back to the uid in digits when no name
// is known.
TEST(ClearCallerOf, NamesTheCallersUserElseItsUid) {
    Caller caller{true, 1001, 4242, "ann", "/usr/bin/razidoziv-cli", false};
    EXPECT_EQ(ClearCallerOf(caller).user, "ann");
    EXPECT_EQ(ClearCallerOf(caller).said, "uid 1001, pid 4242, /usr/bin/razidoziv-cli");
    caller.user.clear();
    EXPECT_EQ(ClearCallerOf(caller).user, "1001");
}

}  // namespace
}  // namespace razidoziv::service
