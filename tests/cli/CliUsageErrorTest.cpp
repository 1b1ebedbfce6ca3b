// A mistake in the command line: the mistake on one line and where to read more, as GNU tools
// answer, so the line that matters is not scrolled away by the help; status 64, nothing touched.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CliFixture.h"

namespace razidoziv::test {
namespace {

const std::string TryHelp = "Try 'razidoziv-cli --help'.\n";

struct UsageErrorCase {
    const char* name;
    std::vector<std::string> arguments;
    std::string err;  // all of standard error
};

void PrintTo(const UsageErrorCase& c, std::ostream* out) {
    *out << c.name;
}

class CliUsageErrorTest : public CliFixture,
                          public ::testing::WithParamInterface<UsageErrorCase> {};

TEST_P(CliUsageErrorTest, NamesTheMistakeAndPointsToHelp) {
    const ProgramResult result = RunCli(GetParam().arguments);

    EXPECT_EQ(result.exitCode, 64);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err, GetParam().err);
    EXPECT_FALSE(store_.HoldsAnyFile());
}

INSTANTIATE_TEST_SUITE_P(
    Mistakes, CliUsageErrorTest,
    ::testing::Values(
        UsageErrorCase{"unknown_option",
                       {"scan", "--bogus"},
                       "razidoziv-cli: Unknown option 'bogus'.\n" + TryHelp},
        UsageErrorCase{"empty_serial",
                       {"clear", "--serial", ""},
                       "razidoziv-cli: --serial '': a serial number is needed\n" + TryHelp},
        UsageErrorCase{"no_command", {}, "razidoziv-cli: no command given\n" + TryHelp},
        UsageErrorCase{"unknown_command",
                       {"sweep", "--json"},
                       "razidoziv-cli: unknown command 'sweep'\n" + TryHelp},
        UsageErrorCase{"language_unknown",
                       {"ports", "--language", "klingon"},
                       "razidoziv-cli: unknown language 'klingon'\n" + TryHelp},
        // A device that is no serial line is a fact of the machine, not a mistake the help
        // explains.
        UsageErrorCase{"port_not_serial",
                       {"scan", "--port", "/dev/null"},
                       "razidoziv-cli: --port /dev/null: not a serial device (/dev/null)\n"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace razidoziv::test
