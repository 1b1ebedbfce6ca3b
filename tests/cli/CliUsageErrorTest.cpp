// A mistake in the command line: the mistake on one line and where to read more, as GNU tools
// answer, so the line that matters is not scrolled away by the help; status 64, nothing touched.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CliFixture.h"

namespace razidoziv::test {
namespace {

// The closing line of nearly all messages below, with its line break. It is a std::string so that
// a literal can be joined to it with +; two plain literals held as pointers could not be added.
const std::string TryHelp = "Try 'razidoziv-cli --help'.\n";

// One wrong command line and the exact answer to it. The members are filled by position in the
// table, so a new one belongs at the end and needs a default, or the existing rows would no longer
// fit.
struct UsageErrorCase {
    // Becomes the suffix of the test's name, so it may hold only letters, digits and underscores
    // and must be unique in the table.
    const char* name;
    // What follows the program's name, one element for each argument, with no shell in between: an
    // empty string stays an argument, and '2027-01-03 23:00' with its space is a single one.
    std::vector<std::string> arguments;
    // Written out in full, TryHelp included where it is expected, so that a case can also state
    // that the pointer to the help must be absent, as port_not_serial does.
    std::string err;                            // all of standard error
    // Empty unless the row gives it. The time cases set TZ because a date without an offset is
    // read as local time, and their outcome would otherwise change with the machine's zone.
    std::vector<std::string> environment = {};  // "NAME=value", beside the fixture's
};

// Makes GoogleTest show the case's name in its reports in place of the struct's raw bytes.
void PrintTo(const UsageErrorCase& c, std::ostream* out) {
    *out << c.name;
}

// Takes the program runner and the store from CliFixture and adds the table's row; each row runs
// with a fixture object of its own, so no case sees files from another.
class CliUsageErrorTest : public CliFixture,
                          public ::testing::WithParamInterface<UsageErrorCase> {};

// Runs the program once and checks all that it leaves behind: status, both streams and the store.
// One body serves every row, so these rules hold for each kind of mistake alike, and a new mistake
// needs only a new row.
TEST_P(CliUsageErrorTest, NamesTheMistakeAndPointsToHelp) {
    const ProgramResult result = RunCli(GetParam().arguments, GetParam().environment);

    // The same status for each row, also for a device that is no serial line: there the message
    // drops the pointer to the help, but the status stays 64.
    EXPECT_EQ(result.exitCode, 64);
    // Errors belong on standard error alone; a program that reads the output, for instance after
    // --json, must not receive a message as data.
    EXPECT_EQ(result.out, "");
    // Equality rather than a search, so that the whole help text, a second message or a lost line
    // break fails the test.
    EXPECT_EQ(result.err, GetParam().err);
    // The mistake must be found before any file is made. This matters for the clear rows, where
    // the command line is otherwise close to one that would do real work.
    EXPECT_FALSE(store_.HoldsAnyFile());
}

// Rows often come in pairs on either side of a limit. A name one or two letters off gets a
// suggestion (--seral, --snice), while clearall, three letters from clear, gets none. COM17 and
// com0 lie just outside COM1 to COM16. In until_at_since both times are the same instant: midnight
// of 2027-01-04 in Berlin is +01:00 in January, so --until equal to --since is refused too, not
// only an earlier one such as 23:00 the evening before.
INSTANTIATE_TEST_SUITE_P(
    Mistakes, CliUsageErrorTest,
    ::testing::Values(
        UsageErrorCase{"unknown_option",
                       {"scan", "--bogus"},
                       "razidoziv-cli: unknown option '--bogus'\n" + TryHelp},
        UsageErrorCase{
            "option_one_letter_off",
            {"clear", "--seral", "MKAAAA01"},
            "razidoziv-cli: unknown option '--seral'; did you mean '--serial'?\n" + TryHelp},
        UsageErrorCase{
            "option_with_value_two_letters_off",
            {"record", "--snice=2026-12-15"},
            "razidoziv-cli: unknown option '--snice'; did you mean '--since'?\n" + TryHelp},
        UsageErrorCase{"option_three_letters_off",
                       {"record", "--jsn-out"},
                       "razidoziv-cli: unknown option '--jsn-out'\n" + TryHelp},
        UsageErrorCase{"option_letter_dropped",
                       {"ports", "--al"},
                       "razidoziv-cli: unknown option '--al'; did you mean '--all'?\n" + TryHelp},
        UsageErrorCase{"short_option",
                       {"scan", "-q"},
                       "razidoziv-cli: unknown option '-q'; did you mean '-h'?\n" + TryHelp},
        UsageErrorCase{"newest_zero",
                       {"record", "-n", "0"},
                       "razidoziv-cli: -n/--newest needs a number of clears (or of lines with "
                       "--lines) from 1, not '0'\n" +
                           TryHelp},
        UsageErrorCase{"newest_negative",
                       {"record", "-n", "-2"},
                       "razidoziv-cli: -n/--newest needs a number of clears (or of lines with "
                       "--lines) from 1, not '-2'\n" +
                           TryHelp},
        UsageErrorCase{"newest_a_word",
                       {"record", "--newest=ten"},
                       "razidoziv-cli: -n/--newest needs a number of clears (or of lines with "
                       "--lines) from 1, not 'ten'\n" +
                           TryHelp},
        UsageErrorCase{"newest_with_verify",
                       {"record", "--verify", "-n", "2"},
                       "razidoziv-cli: -n/--newest belongs to record (not --verify)\n" + TryHelp},
        UsageErrorCase{"direct_with_record",
                       {"record", "--direct"},
                       "razidoziv-cli: --direct belongs to scan, clear and ports\n" + TryHelp},
        UsageErrorCase{
            "direct_misspelt",
            {"clear", "--serial", "MK200417", "--drect"},
            "razidoziv-cli: unknown option '--drect'; did you mean '--direct'?\n" + TryHelp},
        UsageErrorCase{"reverse_with_scan",
                       {"scan", "-r"},
                       "razidoziv-cli: -r/--reverse belongs to record (not --verify)\n" + TryHelp},
        UsageErrorCase{"until_with_certificate",
                       {"certificate", "--serial", "MK1", "--json", "--until", "2027-01-03"},
                       "razidoziv-cli: --until belongs to record\n" + TryHelp},
        UsageErrorCase{"until_an_hour_alone",
                       {"record", "--until", "2027-01-03T18"},
                       "razidoziv-cli: --until needs a time (YYYY-MM-DD, 'YYYY-MM-DD HH:MM[:SS]' "
                       "or YYYY-MM-DDTHH:MM[:SS], local time unless Z or +hh:mm follows; now, "
                       "today, yesterday or tomorrow), not '2027-01-03T18'\n" +
                           TryHelp},
        UsageErrorCase{"since_a_word_near_today",
                       {"record", "--since", "tody"},
                       "razidoziv-cli: --since needs a time (YYYY-MM-DD, 'YYYY-MM-DD HH:MM[:SS]' "
                       "or YYYY-MM-DDTHH:MM[:SS], local time unless Z or +hh:mm follows; now, "
                       "today, yesterday or tomorrow), not 'tody'; did you mean 'today'?\n" +
                           TryHelp},
        UsageErrorCase{"until_before_since",
                       {"record", "--since", "2027-01-04", "--until", "2027-01-03 23:00"},
                       "razidoziv-cli: --until '2027-01-03 23:00' is not after --since "
                       "'2027-01-04'\n" +
                           TryHelp,
                       {"TZ=Europe/Berlin"}},
        UsageErrorCase{"until_at_since",
                       {"record", "--since", "2027-01-04T00:00+01:00", "--until", "2027-01-04"},
                       "razidoziv-cli: --until '2027-01-04' is not after --since "
                       "'2027-01-04T00:00+01:00'\n" +
                           TryHelp,
                       {"TZ=Europe/Berlin"}},
        UsageErrorCase{"option_without_value",
                       {"scan", "--port"},
                       "razidoziv-cli: missing value after '--port'\n" + TryHelp},
        UsageErrorCase{"value_on_a_switch",
                       {"record", "--lines=3"},
                       "razidoziv-cli: unexpected value after '--lines'\n" + TryHelp},
        UsageErrorCase{"empty_serial",
                       {"clear", "--serial", ""},
                       "razidoziv-cli: --serial '': a serial number is needed\n" + TryHelp},
        UsageErrorCase{"no_command", {}, "razidoziv-cli: no command given\n" + TryHelp},
        UsageErrorCase{"unknown_command",
                       {"sweep", "--json"},
                       "razidoziv-cli: unknown command 'sweep'\n" + TryHelp},
        UsageErrorCase{"command_letters_swapped",
                       {"scna"},
                       "razidoziv-cli: unknown command 'scna'; did you mean 'scan'?\n" + TryHelp},
        UsageErrorCase{
            "command_letter_changed",
            {"recird", "--lines"},
            "razidoziv-cli: unknown command 'recird'; did you mean 'record'?\n" + TryHelp},
        UsageErrorCase{"command_three_letters_off",
                       {"clearall"},
                       "razidoziv-cli: unknown command 'clearall'\n" + TryHelp},
        UsageErrorCase{
            "port_past_the_known",
            {"scan", "--port", "COM17"},
            "razidoziv-cli: unknown port 'COM17'; the ports are COM1 to COM16\n" + TryHelp},
        UsageErrorCase{
            "port_zero",
            {"clear", "--serial", "MKAAAA01", "--port", "com0"},
            "razidoziv-cli: unknown port 'com0'; the ports are COM1 to COM16\n" + TryHelp},
        // Taken as the machine's record, a relative folder would have a trial run read and
        // write the production line's.
        UsageErrorCase{"relative_record_folder",
                       {"record"},
                       "razidoziv-cli: RAZIDOZIV_RECORD_DIR 'trial/records': must be an absolute "
                       "folder\n" +
                           TryHelp,
                       {"RAZIDOZIV_RECORD_DIR=trial/records"}},
        UsageErrorCase{
            "relative_record_folder_for_a_clear",
            {"clear", "--serial", "MKAAAA01"},
            "razidoziv-cli: RAZIDOZIV_RECORD_DIR '.': must be an absolute folder\n" + TryHelp,
            {"RAZIDOZIV_RECORD_DIR=."}},
        // A relative folder of ports would find modules beside wherever the program started.
        UsageErrorCase{"relative_port_folder",
                       {"scan"},
                       "razidoziv-cli: RAZIDOZIV_PORT_DIR 'trial/ports': must be an absolute "
                       "folder\n" +
                           TryHelp,
                       {"RAZIDOZIV_PORT_DIR=trial/ports"}},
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
