// The record held against the journal's entries: lines and entries made by the writer itself
// (ClearRecordLine, ClearRecordEvent), then altered as an operator or another program would,
// and each alteration found and named with its line or entry.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "ClearRecord.h"
#include "ClearRecordReader.h"
#include "RecordVerification.h"

namespace razidoziv {
namespace {

constexpr char Program[] = "/usr/bin/razidoziv-cli";

ClearRecordEntry Clear(const std::string& time, const std::string& serial, const std::string& event,
                       const std::string& id) {
    ClearRecordEntry entry;
    entry.time = time;
    entry.user = "root";
    entry.machine = "bench";
    entry.face = ProgramFace::CommandLine;
    entry.port = 3;
    entry.device = "/dev/ttyUSB0";
    entry.line = "19200,e,8,1";
    entry.serial = serial;
    entry.version = "03.20-01";
    // CP1252 bytes, a quote and a comma: the CSV quotes it and shows it as UTF-8.
    entry.customer =
        "ACME \"\xC9"
        "COLE\", Z\xFC"
        "RICH";
    entry.event = event;
    if (event != "starting") entry.check = ClearCheck::ReadBack;
    entry.clear = id;
    entry.adapterLink = "/dev/serial/by-id/usb-FTDI_FT232R_USB_UART_A10K5XYZ-if00-port0";
    entry.adapterUsb = "0403:6001";
    entry.adapterProduct = "FTDI FT232R USB UART";
    entry.adapterSerial = "A10K5XYZ";
    return entry;
}

JournalClearEntry EntryOf(const ClearRecordEntry& line, int number) {
    const ClearEvent event = ClearRecordEvent(line);
    JournalClearEntry entry;
    entry.cursor = "s=0;i=" + std::to_string(number);
    entry.bootId = "0123456789abcdef0123456789abcdef";
    entry.uid = "0";
    entry.comm = "razidoziv-cli";
    entry.exe = Program;
    entry.fields = {{"MESSAGE", event.message}, {"SYSLOG_IDENTIFIER", event.program},
                    {"_PID", "4242"},           {"_UID", "0"},
                    {"_COMM", entry.comm},      {"_EXE", entry.exe}};
    for (const ClearEventField& field : event.fields) entry.fields[field.name] = field.value;
    return entry;
}

// Two clears: one cleared (its serial number reads like a formula), one that failed.
std::vector<ClearRecordEntry> Clears() {
    return {Clear("2026-12-15T08:00:00.100Z", "=SN(1)", "starting",
                  "6f1c1e1a-0000-4000-8000-000000000001"),
            Clear("2026-12-15T08:00:01.200Z", "=SN(1)", "cleared",
                  "6f1c1e1a-0000-4000-8000-000000000001"),
            Clear("2026-12-15T08:05:00.300Z", "MK000002", "starting",
                  "6f1c1e1a-0000-4000-8000-000000000002"),
            Clear("2026-12-15T08:05:02.400Z", "MK000002", "failed",
                  "6f1c1e1a-0000-4000-8000-000000000002")};
}

struct Altered {
    std::vector<std::string> lines;  // CSV, CRLF included, without the header
    std::vector<JournalClearEntry> entries;
    std::string header = ClearRecordHeader();
};

// Each finding as "added 3", "changed 4 customer,customer hex", "removed s=0;i=2",
// "forged s=0;i=9 program" ("unknown" when journald recorded no program, "user" when the user
// is not journald's).
std::vector<std::string> Named(const RecordVerification& verification) {
    constexpr const char* Kinds[] = {"added", "changed", "removed", "forged"};
    std::vector<std::string> named;
    for (const VerificationFinding& finding : verification.findings) {
        std::string text = Kinds[finding.kind];
        if (finding.line != nullptr) text += " " + std::to_string(finding.line->line);
        if (finding.kind != VerificationFinding::Added && finding.line == nullptr)
            text += " " + finding.entry->cursor;
        if (finding.kind == VerificationFinding::Changed) {
            text += " ";
            for (std::size_t i = 0; i < finding.columns.size(); ++i)
                text += (i ? "," : "") + std::to_string(finding.columns[i]);
        }
        if (finding.kind == VerificationFinding::Forged) {
            constexpr const char* Whys[] = {"", " program", " unknown", " user"};
            text += Whys[finding.sender.refusal];
        }
        named.push_back(text);
    }
    return named;
}

void Replace(std::string& text, const std::string& from, const std::string& to) {
    const std::size_t at = text.find(from);
    ASSERT_NE(at, std::string::npos) << from << " not in " << text;
    text.replace(at, from.size(), to);
}

struct VerifyCase {
    const char* name;
    std::function<void(Altered&)> alter;
    std::vector<std::string> findings;
    std::size_t matched;
};

void PrintTo(const VerifyCase& c, std::ostream* out) {
    *out << c.name;
}

class RecordVerificationTest : public ::testing::TestWithParam<VerifyCase> {};

TEST_P(RecordVerificationTest, FindsAndNamesEachAlteration) {
    Altered altered;
    int number = 1;
    for (const ClearRecordEntry& clear : Clears()) {
        altered.lines.push_back(ClearRecordLine(clear));
        altered.entries.push_back(EntryOf(clear, number++));
    }
    GetParam().alter(altered);
    std::string text = altered.header;
    for (const std::string& line : altered.lines) text += line;
    RecordReading reading;
    ParseClearRecord(text, "clears.csv", RecordScope::Machine, {}, reading);
    ASSERT_TRUE(reading.unreadable.empty());

    const RecordVerification verification =
        VerifyRecord(reading.events, altered.entries, {{Program}, true});
    EXPECT_EQ(Named(verification), GetParam().findings);
    EXPECT_EQ(verification.matched, GetParam().matched);
    EXPECT_EQ(verification.lines, altered.lines.size());
}

// Column numbers, as Named shows them.
const std::string Time = std::to_string(ColumnTime);
const std::string Customer = std::to_string(ColumnCustomer);
const std::string CustomerHex = std::to_string(ColumnCustomerHex);
const std::string Event = std::to_string(ColumnEvent);
const std::string Detail = std::to_string(ColumnDetail);

INSTANTIATE_TEST_SUITE_P(
    Alterations, RecordVerificationTest,
    ::testing::Values(
        VerifyCase{"untouched", [](Altered&) {}, {}, 4},
        // The header line is the record's 1st; the clears' lines are the 2nd to 5th.
        VerifyCase{"customer_shown_changed",
                   [](Altered& a) { Replace(a.lines[1], "ACME", "ACNE"); },
                   {"changed 3 " + Customer},
                   3},
        VerifyCase{"register_and_hex_changed",
                   [](Altered& a) {
                       Replace(a.lines[3], "ACME", "ACNE");
                       Replace(a.lines[3], "41434D45", "41434E45");
                   },
                   {"changed 5 " + Customer + "," + CustomerHex},
                   3},
        VerifyCase{"outcome_rewritten",
                   [](Altered& a) { Replace(a.lines[3], ",failed,", ",cleared,"); },
                   {"changed 5 " + Event},
                   3},
        // Found through its clear and event when even the time was changed.
        VerifyCase{"time_changed",
                   [](Altered& a) {
                       Replace(a.lines[1], "2026-12-15T08:00:01.200Z", "2026-12-14T08:00:01.200Z");
                   },
                   {"changed 3 " + Time},
                   3},
        VerifyCase{"line_removed",
                   [](Altered& a) { a.lines.erase(a.lines.begin() + 3); },
                   {"removed s=0;i=4"},
                   3},
        VerifyCase{"line_appended",
                   [](Altered& a) {
                       a.lines.push_back(ClearRecordLine(
                           Clear("2026-12-15T09:00:00.000Z", "MK000003", "cleared", "x")));
                   },
                   {"added 6"},
                   4},
        VerifyCase{
            "line_copied", [](Altered& a) { a.lines.push_back(a.lines[1]); }, {"added 6"}, 4},
        // Another program's entry, even one equal to a line, is no line's entry.
        VerifyCase{"entry_from_another_program",
                   [](Altered& a) {
                       a.entries[1].comm = "logger";
                       a.entries[1].exe = "/usr/bin/logger";
                   },
                   {"added 3", "forged s=0;i=2 program"},
                   3},
        VerifyCase{"the_programs_name_from_elsewhere",
                   [](Altered& a) { a.entries[1].exe = "/tmp/razidoziv-cli"; },
                   {"added 3", "forged s=0;i=2 program"},
                   3},
        // Named like the program, but journald did not see which program it was.
        VerifyCase{"no_program_recorded",
                   [](Altered& a) { a.entries[3].exe.clear(); },
                   {"added 5", "forged s=0;i=4 unknown"},
                   3},
        // The sender had ended before journald looked: neither its name nor its executable.
        VerifyCase{"no_sender_recorded",
                   [](Altered& a) {
                       a.entries[3].comm.clear();
                       a.entries[3].exe.clear();
                   },
                   {"added 5", "forged s=0;i=4 unknown"},
                   3},
        VerifyCase{"a_user_journald_did_not_see",
                   [](Altered& a) {
                       a.entries[2].uid = "4242";
                       a.entries[2].fields["_UID"] = "4242";
                   },
                   {"added 4", "forged s=0;i=3 user"},
                   3},
        // A package upgrade replaced the program's file while it ran.
        VerifyCase{"program_replaced_while_it_ran",
                   [](Altered& a) { a.entries[0].exe = std::string(Program) + " (deleted)"; },
                   {},
                   4},
        VerifyCase{"field_missing_from_the_entry",
                   [](Altered& a) { a.entries[3].fields.erase("RAZIDOZIV_DETAIL"); },
                   {"changed 5 " + Detail},
                   3},
        // A line of the first shape (12 columns) and the entry the earlier programs sent for
        // it, without the later fields.
        VerifyCase{"first_shape_line_and_entry",
                   [](Altered& a) {
                       const std::size_t cut = a.lines[2].rfind(",starting,");
                       a.lines[2] = a.lines[2].substr(0, cut) + ",starting\r\n";
                       for (const char* later :
                            {"RAZIDOZIV_CHECK", "RAZIDOZIV_REASON", "RAZIDOZIV_DETAIL",
                             "RAZIDOZIV_CLEAR_ID", "RAZIDOZIV_ADAPTER_LINK",
                             "RAZIDOZIV_ADAPTER_USB", "RAZIDOZIV_ADAPTER_PRODUCT",
                             "RAZIDOZIV_ADAPTER_SERIAL"}) {
                           a.entries[2].fields.erase(later);
                       }
                   },
                   {},
                   4},
        // The later columns cut off a line whose entry has them.
        VerifyCase{"later_columns_cut_off",
                   [](Altered& a) {
                       const std::size_t cut = a.lines[2].rfind(",starting,");
                       a.lines[2] = a.lines[2].substr(0, cut) + ",starting\r\n";
                   },
                   {"changed 4 12,13,14,15,16,17,18,19"},
                   3}),
    [](const auto& info) { return std::string(info.param.name); });

// Lines and entries paired by time are held against the closest of several entries of that
// time: two clears on two ports in the same millisecond.
TEST(RecordVerification, OfTwoEntriesOfOneTimeTheCloserIsTheLines) {
    ClearRecordEntry first = Clear("2026-12-15T08:00:00.100Z", "MK000001", "starting", "a");
    ClearRecordEntry second = Clear("2026-12-15T08:00:00.100Z", "MK000002", "starting", "b");
    const std::vector<JournalClearEntry> entries = {EntryOf(first, 1), EntryOf(second, 2)};
    second.customer = "CHANGED";
    RecordReading reading;
    ParseClearRecord(ClearRecordHeader() + ClearRecordLine(first) + ClearRecordLine(second),
                     "clears.csv", RecordScope::Machine, {}, reading);
    const RecordVerification verification =
        VerifyRecord(reading.events, entries, {{Program}, true});
    EXPECT_EQ(Named(verification),
              std::vector<std::string>{"changed 3 " + Customer + "," + CustomerHex});
    ASSERT_EQ(verification.findings.size(), 1u);
    EXPECT_EQ(verification.findings[0].entry->cursor, "s=0;i=2");
}

// The trust rule, sender by sender: journald's own fields (_COMM, _EXE, _UID) against the
// tool's programs where it is installed, here under /opt/rz/bin, and the user the entry names.
struct SenderCase {
    const char* name;
    std::string comm;
    std::string exe;
    std::string uid;
    SenderVerdict::Refusal refusal;
    std::vector<std::string> expected;
};

void PrintTo(const SenderCase& c, std::ostream* out) {
    *out << c.name;
}

const std::vector<std::string> Installed = {"/opt/rz/bin/razidoziv-cli", "/opt/rz/bin/razidoziv"};

class TrustRuleTest : public ::testing::TestWithParam<SenderCase> {};

TEST_P(TrustRuleTest, AnEntryIsTheToolsByNameProgramAndUser) {
    const SenderCase& c = GetParam();
    JournalClearEntry entry = EntryOf(Clears()[0], 1);  // names the user root
    entry.comm = c.comm;
    entry.exe = c.exe;
    entry.uid = c.uid;
    const SenderVerdict verdict = JudgeSender(entry, {Installed, true});
    EXPECT_EQ(verdict.refusal, c.refusal);
    EXPECT_EQ(verdict.expected, c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Senders, TrustRuleTest,
    ::testing::Values(
        SenderCase{"the_tools_program",
                   "razidoziv-cli",
                   "/opt/rz/bin/razidoziv-cli",
                   "0",
                   SenderVerdict::Trusted,
                   {}},
        SenderCase{
            "the_window", "razidoziv", "/opt/rz/bin/razidoziv", "0", SenderVerdict::Trusted, {}},
        SenderCase{"replaced_while_it_ran",
                   "razidoziv-cli",
                   "/opt/rz/bin/razidoziv-cli (deleted)",
                   "0",
                   SenderVerdict::Trusted,
                   {}},
        // A copy of the tool elsewhere, or any program given its name: the path it expected is
        // the named program's where the tool is installed.
        SenderCase{"a_copy_elsewhere",
                   "razidoziv-cli",
                   "/home/op/bin/razidoziv-cli",
                   "0",
                   SenderVerdict::NotTheProgram,
                   {"/opt/rz/bin/razidoziv-cli"}},
        SenderCase{"the_windows_name_on_the_cli",
                   "razidoziv",
                   "/opt/rz/bin/razidoziv-cli",
                   "0",
                   SenderVerdict::NotTheProgram,
                   {"/opt/rz/bin/razidoziv"}},
        SenderCase{"another_program", "logger", "/usr/bin/logger", "0",
                   SenderVerdict::NotTheProgram, Installed},
        SenderCase{"the_tools_path_under_another_name", "logger", "/opt/rz/bin/razidoziv-cli", "0",
                   SenderVerdict::NotTheProgram, Installed},
        SenderCase{"named_like_the_tool_unseen",
                   "razidoziv-cli",
                   "",
                   "0",
                   SenderVerdict::ProgramUnknown,
                   {}},
        SenderCase{"nothing_seen", "", "", "0", SenderVerdict::ProgramUnknown, {}},
        SenderCase{"another_user",
                   "razidoziv-cli",
                   "/opt/rz/bin/razidoziv-cli",
                   "4242",
                   SenderVerdict::NotTheUser,
                   {}},
        // Only a uid in decimal digits names a user: none of these is root.
        SenderCase{"a_uid_past_32_bits",
                   "razidoziv-cli",
                   "/opt/rz/bin/razidoziv-cli",
                   "4294967296",
                   SenderVerdict::NotTheUser,
                   {}},
        SenderCase{"a_uid_after_a_zero_byte",
                   "razidoziv-cli",
                   "/opt/rz/bin/razidoziv-cli",
                   std::string(1, '\0') + "0",
                   SenderVerdict::NotTheUser,
                   {}},
        SenderCase{"a_uid_with_a_sign",
                   "razidoziv-cli",
                   "/opt/rz/bin/razidoziv-cli",
                   "+0",
                   SenderVerdict::NotTheUser,
                   {}},
        SenderCase{"a_uid_after_a_space",
                   "razidoziv-cli",
                   "/opt/rz/bin/razidoziv-cli",
                   " 0",
                   SenderVerdict::NotTheUser,
                   {}}),
    [](const auto& info) { return std::string(info.param.name); });

// Where the service runs the clears, its entries alone count, and an operator's process is
// refused whatever it sends: the genuine command line too, since a preloaded library makes it
// send anything.
struct ServiceSenderCase {
    const char* name;
    std::string comm;
    std::string exe;
    std::string uid;
    std::string unit;
    SenderVerdict::Refusal refusal;
    std::vector<std::string> expected;
};

void PrintTo(const ServiceSenderCase& c, std::ostream* out) {
    *out << c.name;
}

const std::vector<std::string> WithService = {"/opt/rz/bin/razidoziv-cli",
                                              "/opt/rz/libexec/razidoziv/razidozivd"};
constexpr char ServiceUid[] = "997";
constexpr char OperatorUid[] = "1001";

class ServiceTrustRuleTest : public ::testing::TestWithParam<ServiceSenderCase> {};

TEST_P(ServiceTrustRuleTest, OnlyTheServicesEntriesCount) {
    const ServiceSenderCase& c = GetParam();
    // The service names its caller, an operator, as the clear's user.
    ClearRecordEntry line = Clears()[0];
    line.user = "op";
    JournalClearEntry entry = EntryOf(line, 1);
    entry.comm = c.comm;
    entry.exe = c.exe;
    entry.uid = c.uid;
    entry.unit = c.unit;
    TrustRule rule{WithService, true, ServiceSender{ServiceUid}};
    const SenderVerdict verdict = JudgeSender(entry, rule);
    EXPECT_EQ(verdict.refusal, c.refusal);
    EXPECT_EQ(verdict.expected, c.expected);
}

const std::vector<std::string> TheService = {"/opt/rz/libexec/razidoziv/razidozivd"};

INSTANTIATE_TEST_SUITE_P(
    Senders, ServiceTrustRuleTest,
    ::testing::Values(
        ServiceSenderCase{"the_services_unit_and_user",
                          "razidozivd",
                          TheService[0],
                          ServiceUid,
                          "razidozivd.service",
                          SenderVerdict::Trusted,
                          {}},
        // No systemd started it (a trial set-up): journald names no unit.
        ServiceSenderCase{
            "no_unit", "razidozivd", TheService[0], ServiceUid, "", SenderVerdict::Trusted, {}},
        ServiceSenderCase{"replaced_while_it_ran",
                          "razidozivd",
                          TheService[0] + " (deleted)",
                          ServiceUid,
                          "razidozivd.service",
                          SenderVerdict::Trusted,
                          {}},
        ServiceSenderCase{"the_services_path_but_another_user", "razidozivd", TheService[0],
                          OperatorUid, "", SenderVerdict::NotTheService, TheService},
        ServiceSenderCase{"the_services_user_from_another_unit", "razidozivd", TheService[0],
                          ServiceUid, "cron.service", SenderVerdict::NotTheService, TheService},
        ServiceSenderCase{"a_client_program_of_the_operator", "razidoziv-cli", WithService[0],
                          OperatorUid, "session-3.scope", SenderVerdict::NotTheService, TheService},
        ServiceSenderCase{"the_client_run_by_root", "razidoziv-cli", WithService[0], "0", "",
                          SenderVerdict::NotTheService, TheService},
        ServiceSenderCase{"a_copy_of_the_service_elsewhere", "razidozivd", "/home/op/razidozivd",
                          OperatorUid, "", SenderVerdict::NotTheService, TheService},
        ServiceSenderCase{"another_program_as_the_services_user", "logger", "/usr/bin/logger",
                          ServiceUid, "razidozivd.service", SenderVerdict::NotTheService,
                          TheService},
        ServiceSenderCase{"the_service_unseen",
                          "razidozivd",
                          "",
                          ServiceUid,
                          "",
                          SenderVerdict::ProgramUnknown,
                          {}},
        ServiceSenderCase{"an_operator_unseen", "razidozivd", "", OperatorUid, "",
                          SenderVerdict::NotTheService, TheService}),
    [](const auto& info) { return std::string(info.param.name); });

// Without a service on the machine the operators' entries are judged as before.
TEST(TrustRule, WithoutTheServiceTheCommandLinesEntriesCount) {
    JournalClearEntry entry = EntryOf(Clears()[0], 1);  // names the user root
    entry.comm = "razidoziv-cli";
    entry.exe = WithService[0];
    entry.uid = "0";
    EXPECT_EQ(JudgeSender(entry, {WithService, true}).refusal, SenderVerdict::Trusted);
    EXPECT_EQ(JudgeSender(entry, {WithService, true, ServiceSender{ServiceUid}}).refusal,
              SenderVerdict::NotTheService);
}

// A collector does not know the benches' service users: its rule has none.
TEST(TrustRule, ACollectorsRuleHasNoService) {
    EXPECT_FALSE(TrustRuleHere({}, "/var/log/journal/remote").service.has_value());
    EXPECT_FALSE(TrustRuleHere({}, "/var/log/journal/remote").usersOfThisMachine);
}

// A collector's entries come from other machines: their users are not this machine's.
TEST(TrustRule, ACollectorsEntriesAreNotHeldToThisMachinesUsers) {
    JournalClearEntry entry = EntryOf(Clears()[0], 1);
    entry.exe = Installed[0];
    entry.uid = "4242";
    EXPECT_EQ(JudgeSender(entry, {Installed, false}).refusal, SenderVerdict::Trusted);
}

// The programs trusted are found beside the running one: razidoziv and razidoziv-cli in its
// folder and in the tool's libexec folder relative to it, wherever it is installed.
TEST(TrustRule, TheProgramsBesideTheRunningOne) {
    EXPECT_EQ(ToolProgramsBeside("/srv/prefix/bin/razidoziv-cli"),
              (std::vector<std::string>{"/srv/prefix/bin/razidoziv-cli",
                                        "/srv/prefix/bin/razidoziv", "/srv/prefix/bin/razidozivd",
                                        "/srv/prefix/libexec/razidoziv/razidoziv-cli",
                                        "/srv/prefix/libexec/razidoziv/razidoziv",
                                        "/srv/prefix/libexec/razidoziv/razidozivd"}));
    EXPECT_TRUE(ToolProgramsBeside("").empty());
    // This test's own program is the one running.
    const std::vector<std::string> here = ToolProgramsHere();
    ASSERT_FALSE(here.empty());
    EXPECT_TRUE(here[0].ends_with("/app_tests")) << here[0];
}

}  // namespace
}  // namespace razidoziv
