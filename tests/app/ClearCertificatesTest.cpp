// What a certificate rests on, as data before any word: each clear of a named module, the
// first of its lines the journal does not witness and why, the entry that witnesses its
// outcome, and whether it is certified.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ClearCertificates.h"
#include "ClearRecord.h"

namespace razidoziv {
namespace {

const std::string Program = "/usr/bin/razidoziv-cli";
// The users are left out, as for a collector's entries: this machine's users play no part.
const TrustRule Trust = {{Program}, false};

ClearRecordEntry Line(const std::string& time, const std::string& event) {
    ClearRecordEntry entry;
    entry.time = time;
    entry.user = "ann";
    entry.machine = "bench-pc";
    entry.face = ProgramFace::CommandLine;
    entry.port = 3;
    entry.device = "/dev/ttyUSB0";
    entry.line = "19200,e,8,1";
    entry.serial = "MK1";
    entry.version = "03.20-01";
    entry.customer = "ACME";
    entry.event = event;
    entry.clear = "0f8fad5b-d9cb-469f-a165-70867728950e";
    if (event != Stored(ClearEventKind::Starting)) entry.check = ClearCheck::ReadBack;
    if (event == Stored(ClearEventKind::Failed)) entry.reason = Stored(ClearReason::NoAnswer);
    return entry;
}

const ClearRecordEntry Starting = Line("2026-12-15T08:00:00.250Z", "starting");
const ClearRecordEntry Cleared = Line("2026-12-15T08:00:01.750Z", "cleared");
const ClearRecordEntry Failed = Line("2026-12-15T08:00:01.750Z", "failed");

JournalClearEntry Sent(ClearRecordEntry line, const std::string& cursor,
                       const std::string& exe = Program) {
    JournalClearEntry entry;
    entry.cursor = cursor;
    entry.uid = "1000";
    entry.comm = exe.substr(exe.find_last_of('/') + 1);
    entry.exe = exe;
    for (const ClearEventField& field : ClearRecordEvent(line).fields)
        entry.fields[field.name] = field.value;
    return entry;
}

ClearRecordEntry WithCustomer(ClearRecordEntry line, const std::string& customer) {
    line.customer = customer;
    return line;
}

struct EvidenceCase {
    const char* name;
    ClearRecordEntry outcome;
    std::vector<JournalClearEntry> journal;
    CertificateWitness here;
    bool certified;
    bool witnessed;
    LineWitness::State state;     // of the first line not witnessed
    std::size_t unwitnessedLine;  // 0: every line witnessed
    std::string endingCursor;     // the entry that witnesses the outcome; empty: none
    std::vector<int> columns;
};

void PrintTo(const EvidenceCase& c, std::ostream* out) {
    *out << c.name;
}

// The header is line 1, the starting line 2, the outcome 3.
const EvidenceCase EvidenceCases[] = {
    {"witnessed",
     Cleared,
     {Sent(Starting, "s"), Sent(Cleared, "c")},
     CertificateWitness::Journal,
     true,
     true,
     LineWitness::Witnessed,
     0,
     "c",
     {}},
    {"typed_into_the_record",
     Cleared,
     {},
     CertificateWitness::Journal,
     false,
     false,
     LineWitness::NoEntry,
     2,
     "",
     {}},
    {"outcome_sent_by_another",
     Cleared,
     {Sent(Starting, "s"), Sent(Cleared, "c", "/usr/bin/logger")},
     CertificateWitness::Journal,
     false,
     false,
     LineWitness::NotTheTool,
     3,
     "",
     {}},
    {"outcome_changed_after",
     WithCustomer(Cleared, "ACNE"),
     {Sent(Starting, "s"), Sent(Cleared, "c")},
     CertificateWitness::Journal,
     false,
     false,
     LineWitness::Differs,
     3,
     "",
     {ColumnCustomer, ColumnCustomerHex}},
    {"starting_line_not_in_the_journal",
     Cleared,
     {Sent(Cleared, "c")},
     CertificateWitness::Journal,
     false,
     false,
     LineWitness::NoEntry,
     2,
     "c",
     {}},
    {"failed_and_witnessed",
     Failed,
     {Sent(Starting, "s"), Sent(Failed, "f")},
     CertificateWitness::Journal,
     false,
     true,
     LineWitness::Witnessed,
     0,
     "f",
     {}},
    {"record_alone",
     Cleared,
     {},
     CertificateWitness::NoSystemLog,
     true,
     true,
     LineWitness::Witnessed,
     0,
     "",
     {}},
    {"journal_unread",
     Cleared,
     {Sent(Starting, "s"), Sent(Cleared, "c")},
     CertificateWitness::JournalUnread,
     false,
     false,
     LineWitness::Witnessed,
     0,
     "",
     {}},
};

class ClearEvidenceTest : public ::testing::TestWithParam<EvidenceCase> {};

TEST_P(ClearEvidenceTest, SaysWhatWitnessesEachClear) {
    const EvidenceCase& c = GetParam();
    RecordReading reading;
    ParseClearRecord(ClearRecordHeader() + ClearRecordLine(Starting) + ClearRecordLine(c.outcome),
                     "clears.csv", RecordScope::Machine, {}, reading);
    ASSERT_EQ(reading.events.size(), 2u);
    const std::vector<RecordClear> clears = ClearsOfLines(reading.events);

    CertificateQuery query;
    query.serials = {"MK1", "MK9"};
    query.witness = c.here;
    query.trust = Trust;
    const CertificateEvidence evidence = GatherEvidence(reading.events, clears, c.journal, query);

    ASSERT_EQ(evidence.clears.size(), 1u);
    const ClearEvidence& clear = evidence.clears.front();
    EXPECT_EQ(clear.serial, 0u);
    EXPECT_EQ(clear.certified, c.certified);
    EXPECT_EQ(clear.witnessed, c.witnessed);
    EXPECT_EQ(clear.witness.state, c.state);
    EXPECT_EQ(clear.witness.columns, c.columns);
    EXPECT_EQ(clear.unwitnessed == nullptr ? 0 : clear.unwitnessed->line, c.unwitnessedLine);
    EXPECT_EQ(clear.endingEntry == nullptr ? "" : clear.endingEntry->cursor, c.endingCursor);
    ASSERT_TRUE(clear.durationMs.has_value());
    EXPECT_EQ(*clear.durationMs, 1500);

    ASSERT_EQ(evidence.serials.size(), 2u);
    EXPECT_EQ(evidence.serials[0].clears, 1);
    EXPECT_EQ(evidence.serials[0].certified, c.certified ? 1 : 0);
    EXPECT_EQ(evidence.serials[1].clears, 0);
    EXPECT_EQ(evidence.certified, c.certified ? 1 : 0);
    EXPECT_FALSE(evidence.everySerialCertified);  // MK9 was never cleared
}

INSTANTIATE_TEST_SUITE_P(Clears, ClearEvidenceTest, ::testing::ValuesIn(EvidenceCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A clear before --since, or of a module not named, is no part of the evidence; every named
// module certified is said so.
TEST(ClearEvidence, OnlyTheNamedModulesSinceTheTimeAsked) {
    RecordReading reading;
    ClearRecordEntry other = Line("2026-12-15T09:00:00.000Z", "starting");
    other.serial = "MK2";
    other.clear = "6f2c5b8e-0d1a-4c3b-9e7f-2a1b3c4d5e6f";
    ParseClearRecord(ClearRecordHeader() + ClearRecordLine(Starting) + ClearRecordLine(Cleared) +
                         ClearRecordLine(other),
                     "clears.csv", RecordScope::Machine, {}, reading);
    const std::vector<RecordClear> clears = ClearsOfLines(reading.events);
    ASSERT_EQ(clears.size(), 2u);

    CertificateQuery query;
    query.serials = {"MK1"};
    query.witness = CertificateWitness::NoJournal;
    CertificateEvidence evidence = GatherEvidence(reading.events, clears, {}, query);
    ASSERT_EQ(evidence.clears.size(), 1u);
    EXPECT_EQ(evidence.clears[0].first->Column(ColumnSerial), "MK1");
    EXPECT_TRUE(evidence.everySerialCertified);

    query.sinceMs = IsoTimeMs("2026-12-15T08:30:00Z");
    evidence = GatherEvidence(reading.events, clears, {}, query);
    EXPECT_TRUE(evidence.clears.empty());
    EXPECT_FALSE(evidence.everySerialCertified);
}

}  // namespace
}  // namespace razidoziv
