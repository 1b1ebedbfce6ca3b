// What a certificate is made of, before any page is drawn: the clears of the named modules
// found in the record, which of them get a certificate and on which page, and the journal
// entries that witness each: only the entries one of the tool's programs sent for its very
// lines. A clear that no trusted entry witnesses gets no certificate, and says why.
#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonObject>
#include <string>
#include <vector>

#include "Certificate.h"
#include "CertificateWords.h"
#include "ClearJournal.h"
#include "ClearRecord.h"
#include "ClearRecordClears.h"
#include "ClearRecordReader.h"

namespace razidoziv::cli {
namespace {

const std::string Program = "/usr/bin/razidoziv-cli";

// User, port, device, version and customer stay the same in each entry, so the tests' lines differ
// in time, serial number, event and clear id, the id being what ties a starting line to its
// outcome.
ClearRecordEntry Entry(const std::string& time, const std::string& serial, const std::string& event,
                       const std::string& id) {
    ClearRecordEntry entry;
    entry.time = time;
    entry.user = "ann";
    entry.machine = "bench-pc";
    entry.face = ProgramFace::CommandLine;
    entry.port = 3;
    entry.device = "/dev/ttyUSB0";
    entry.line = "19200,e,8,1";
    entry.serial = serial;
    entry.version = "03.20-01";
    entry.customer = "ACME";
    entry.event = event;
    entry.clear = id;
    // A starting line has no check yet; each outcome made here, failed and not cleared included,
    // says the module was read back.
    if (event != "starting") entry.check = ClearCheck::ReadBack;
    return entry;
}

// The entry the program sends for the line, as the journal gives it back.
JournalClearEntry Sent(const ClearRecordEntry& line, const std::string& cursor,
                       const std::string& comm = "razidoziv-cli",
                       const std::string& exe = Program) {
    JournalClearEntry entry;
    entry.cursor = cursor;
    entry.bootId = "5b2d1c0e8f3a4b6c9d7e1f2a3b4c5d6e";
    entry.uid = "1000";
    entry.comm = comm;
    entry.exe = exe;
    // The fields are made from the line by ClearRecordEvent, so an entry sent for a changed copy
    // of a line differs from the record in what was changed.
    for (const ClearEventField& field : ClearRecordEvent(line).fields) {
        entry.fields[field.name] = field.value;
    }
    return entry;
}

struct Record {
    std::vector<RecordEvent> lines;
    std::vector<RecordClear> clears;
};

// Takes the entries the way a record goes: written as text, parsed, merged by time, then paired
// into clears. ClearsOfLines works on the merged lines, so they are stored first.
Record Read(const std::vector<ClearRecordEntry>& entries, const std::string& header) {
    std::string text = header;
    for (const ClearRecordEntry& entry : entries) text += ClearRecordLine(entry);
    RecordReading reading;
    ParseClearRecord(text, "/var/lib/razidoziv/clears.csv", RecordScope::Machine, {}, reading);
    // Checked before the reading is moved away: a line the parser could not read would otherwise
    // just be missing from the test.
    EXPECT_TRUE(reading.unreadable.empty());
    std::vector<RecordReading> readings{std::move(reading)};
    Record record;
    record.lines = MergedByTime(readings);
    record.clears = ClearsOfLines(record.lines);
    return record;
}

Record Read(const std::vector<ClearRecordEntry>& entries) {
    return Read(entries, ClearRecordHeader());
}

// One clear, 1.5 seconds long, shared by the tests. Constants of one file are set up in the order
// they are defined, so Program has to stay above these, and these above WitnessCases, which is
// filled from them.
const ClearRecordEntry Starting = Entry("2026-12-15T08:00:00.250Z", "MK1", "starting", "a");
const ClearRecordEntry Cleared = Entry("2026-12-15T08:00:01.750Z", "MK1", "cleared", "a");

// The user check is the trust rule's own (tests/app/RecordVerificationTest.cpp); here the
// users are left out, as for a collector's entries, so that this machine's users play no part.
const TrustRule Trust = {{"/usr/bin/razidoziv", Program}, false};

struct WitnessCase {
    const char* name;
    std::vector<JournalClearEntry> journal;
    LineWitness::State state;
    std::string cursor;  // of the entry named; empty: none
};

void PrintTo(const WitnessCase& c, std::ostream* out) {
    *out << c.name;
}

ClearRecordEntry With(ClearRecordEntry entry, void (*change)(ClearRecordEntry&)) {
    change(entry);
    return entry;
}

const WitnessCase WitnessCases[] = {
    {"its_entry", {Sent(Starting, "s"), Sent(Cleared, "c")}, LineWitness::Witnessed, "c"},
    {"a_program_replaced_while_it_ran",
     {Sent(Cleared, "c", "razidoziv-cli", Program + " (deleted)")},
     LineWitness::Witnessed,
     "c"},
    {"another_program_of_that_name",
     {Sent(Cleared, "c", "razidoziv-cli", "/tmp/razidoziv-cli")},
     LineWitness::NotTheTool,
     "c"},
    {"the_programs_path_under_another_name",
     {Sent(Cleared, "c", "logger", Program)},
     LineWitness::NotTheTool,
     "c"},
    {"no_path_known", {Sent(Cleared, "c", "razidoziv-cli", "")}, LineWitness::NotTheTool, "c"},
    // A forger's entry beside the tool's own does not hide it.
    {"a_forgery_before_the_tools_entry",
     {Sent(Cleared, "f", "logger", "/usr/bin/logger"), Sent(Cleared, "c")},
     LineWitness::Witnessed,
     "c"},
    {"the_starting_entry_is_no_outcome", {Sent(Starting, "s")}, LineWitness::NoEntry, ""},
    {"another_clear",
     {Sent(With(Cleared, [](ClearRecordEntry& e) { e.clear = "b"; }), "c")},
     LineWitness::NoEntry,
     ""},
    // The record says cleared where the journal says failed: nothing witnesses it.
    {"the_journal_says_failed",
     {Sent(With(Cleared, [](ClearRecordEntry& e) { e.event = "failed"; }), "c")},
     LineWitness::NoEntry,
     ""},
    // The record's customer was changed afterwards: the entry does not witness that line.
    {"a_column_changed_since",
     {Sent(With(Cleared, [](ClearRecordEntry& e) { e.customer = "OTHER"; }), "c")},
     LineWitness::Differs,
     "c"},
    {"the_first_of_two_with_every_column",
     {Sent(Cleared, "c1"), Sent(Cleared, "c2")},
     LineWitness::Witnessed,
     "c1"},
};

class CertificateWitnessTest : public ::testing::TestWithParam<WitnessCase> {};

TEST_P(CertificateWitnessTest, OnlyTheProgramsEntryForThatLine) {
    const Record record = Read({Starting, Cleared});
    const JournalWitnesses journal(GetParam().journal);
    const LineWitness witness = journal.Of(record.lines[1], Trust);
    EXPECT_EQ(witness.state, GetParam().state);
    EXPECT_EQ(witness.entry == nullptr ? std::string() : witness.entry->cursor, GetParam().cursor);
}

INSTANTIATE_TEST_SUITE_P(Journals, CertificateWitnessTest, ::testing::ValuesIn(WitnessCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A line of the first shape has no id: its entry is the one of the same time and machine.
TEST(CertificateWitnessTest, AFirstShapeLineByItsTimeAndMachine) {
    const std::string FirstShapeHeader =
        "time,user,machine,face,port,device,line setting,serial number,version,customer,"
        "customer hex,event\r\n";
    ClearRecordEntry old = Cleared;
    old.clear.clear();
    old.check = ClearCheck::None;
    std::string line = ClearRecordLine(old);
    line = line.substr(0, line.find(",cleared,") + 8) + "\r\n";  // the first twelve columns
    RecordReading reading;
    ParseClearRecord(FirstShapeHeader + line, "clears.csv", RecordScope::Machine, {}, reading);
    ASSERT_EQ(reading.events.size(), 1u);
    ASSERT_EQ(reading.events[0].columns, FirstShapeColumns);

    JournalClearEntry entry = Sent(old, "c");
    for (const char* name :
         {"RAZIDOZIV_CHECK", "RAZIDOZIV_REASON", "RAZIDOZIV_DETAIL", "RAZIDOZIV_CLEAR_ID",
          "RAZIDOZIV_ADAPTER_LINK", "RAZIDOZIV_ADAPTER_USB", "RAZIDOZIV_ADAPTER_PRODUCT",
          "RAZIDOZIV_ADAPTER_SERIAL"}) {
        entry.fields.erase(name);
    }
    JournalClearEntry later = entry;
    later.cursor = "later";
    later.fields["RAZIDOZIV_TIME"] = "2026-12-15T08:00:09.000Z";
    const std::vector<JournalClearEntry> entries{later, entry};
    const LineWitness witness = JournalWitnesses(entries).Of(reading.events[0], Trust);
    ASSERT_EQ(witness.state, LineWitness::Witnessed);
    EXPECT_EQ(witness.entry->cursor, "c");
    const std::vector<JournalClearEntry> laterOnly{later};
    EXPECT_EQ(JournalWitnesses(laterOnly).Of(reading.events[0], Trust).state, LineWitness::NoEntry);
}

CertificateRequest Request(std::vector<std::string> serials,
                           CertificateWitness witness = CertificateWitness::Journal) {
    CertificateRequest request;
    request.witness = witness;
    request.serials = std::move(serials);
    request.organisation = "ACME Recycling";
    request.program = "razidoziv-cli";
    request.version = "9.9.9";
    request.issuedMs = 1797292800000;  // 2026-12-15T00:00:00Z
    request.output = "/tmp/c.pdf";
    request.trust = Trust;
    return request;
}

// Every clear of the named modules is in the document; the cleared ones get a page each after
// the summary, the others none.
TEST(CertificateSetTest, EachClearClearedGetsAPageAfterTheSummary) {
    const std::vector<ClearRecordEntry> lines = {
        Starting,
        Entry("2026-12-15T08:00:00.500Z", "+1234567", "starting", "b"),
        Cleared,
        Entry("2026-12-15T08:00:02.000Z", "+1234567", "failed", "b"),
        Entry("2026-12-15T09:00:00.000Z", "MK2", "starting", "c"),
        Entry("2026-12-15T10:00:00.000Z", "MK1", "starting", "d"),
        Entry("2026-12-15T10:00:01.000Z", "MK1", "cleared", "d"),
        Entry("2026-12-15T11:00:00.000Z", "MK3", "starting", "e"),
        Entry("2026-12-15T11:00:01.000Z", "MK3", "not cleared", "e"),
        Entry("2026-12-15T12:00:00.000Z", "MK4", "starting", "f"),
        Entry("2026-12-15T12:00:01.000Z", "MK4", "cleared", "f"),
    };
    const Record record = Read(lines);
    // Every line has its entry; the first clear's outcome is named by its cursor.
    std::vector<JournalClearEntry> journal;
    for (const ClearRecordEntry& line : lines)
        journal.push_back(Sent(line, &line == &lines[2] ? "witness" : line.time));

    const CertificateSet set = MakeCertificates(record.lines, record.clears, journal,
                                                Request({"MK1", "+1234567", "MK2", "MK3", "MK9"}));

    EXPECT_EQ(set.certificates, 2);
    EXPECT_EQ(set.pages, 3);
    EXPECT_FALSE(set.everySerialCertified);
    EXPECT_TRUE(set.document["summary"].toBool());
    const QJsonArray clears = set.document["clears"].toArray();
    std::string seen;
    for (const QJsonValue value : clears) {
        const QJsonObject clear = value.toObject();
        seen += clear["serial"].toString().toStdString() + ":" +
                clear["outcome"].toString().toStdString() + ":" +
                (clear["certificate"].toBool() ? "p" + std::to_string(clear["page"].toInt())
                                               : std::string(clear["page"].isNull() ? "-" : "?")) +
                " ";
    }
    // The serial number as typed finds the one the record kept from reading as a formula.
    EXPECT_EQ(seen,
              "MK1:cleared:p2 +1234567:clear_failed:- MK2:no_outcome:- MK1:cleared:p3 "
              "MK3:not_cleared:- ");
    const QJsonObject first = clears[0].toObject();
    EXPECT_EQ(first["journal_cursor"].toString(), "witness");
    EXPECT_EQ(first["journal_boot_id"].toString(), "5b2d1c0e8f3a4b6c9d7e1f2a3b4c5d6e");
    EXPECT_EQ(first["started_utc"].toString(), "2026-12-15T08:00:00.250Z");
    EXPECT_EQ(first["ended_utc"].toString(), "2026-12-15T08:00:01.750Z");
    EXPECT_EQ(first["duration_ms"].toInt(), 1500);
    EXPECT_EQ(first["check"].toString(), "read_back");
    EXPECT_EQ(first["line_numbers"].toArray(), (QJsonArray{2, 4}));
    EXPECT_EQ(first["journal_program"].toString().toStdString(), Program);
    EXPECT_EQ(first["witness"].toString(), "journal");
    EXPECT_EQ(clears[3].toObject()["journal_cursor"].toString(), "2026-12-15T10:00:01.000Z");
    EXPECT_EQ(set.document["schema"].toString(), "razidoziv-certificate");
    EXPECT_EQ(set.document["schema_version"].toInt(), 2);
    EXPECT_EQ(set.document["witness"].toString(), "journal");
    EXPECT_TRUE(clears[2].toObject()["ended_utc"].isNull());

    QJsonArray expectedSerials;
    for (const auto& [serial, found, certified] : std::vector<std::tuple<const char*, int, int>>{
             {"MK1", 2, 2}, {"+1234567", 1, 0}, {"MK2", 1, 0}, {"MK3", 1, 0}, {"MK9", 0, 0}}) {
        expectedSerials.append(
            QJsonObject{{"serial", serial}, {"clears", found}, {"certificates", certified}});
    }
    EXPECT_EQ(set.document["serials"].toArray(), expectedSerials);
    EXPECT_EQ(set.document["organisation"].toString(), "ACME Recycling");
    EXPECT_EQ(set.document["issued_by"].toString(), "razidoziv-cli 9.9.9");
    EXPECT_EQ(set.document["issued_utc"].toString(), "2026-12-15T00:00:00.000Z");
    EXPECT_EQ(set.document["pages"].toInt(), 3);
}

struct PagesCase {
    const char* name;
    std::vector<std::string> serials;
    std::optional<std::int64_t> sinceMs;
    int certificates;
    int pages;
    bool summary;
    bool everyOne;
};

void PrintTo(const PagesCase& c, std::ostream* out) {
    *out << c.name;
}

// MK1 was cleared at 08:00 and at 10:00, so a limit of 09:00 leaves one clear and no summary,
// while no limit gives two certificates and a summary, 3 pages.
const PagesCase PagesCases[] = {
    // One clear, cleared: its certificate is the whole file.
    {"one_cleared", {"MK1"}, IsoTimeMs("2026-12-15T09:00Z"), 1, 1, false, true},
    // One clear that failed: a summary names it, and nothing certifies it.
    {"one_failed", {"MK2"}, std::nullopt, 0, 1, true, false},
    {"two_cleared", {"MK1"}, std::nullopt, 2, 3, true, true},
    {"nothing_found", {"MK9"}, std::nullopt, 0, 0, false, false},
    {"found_but_too_early", {"MK2"}, IsoTimeMs("2026-12-16"), 0, 0, false, false},
};

class CertificatePagesTest : public ::testing::TestWithParam<PagesCase> {};

TEST_P(CertificatePagesTest, ASummaryWhenOneCertificateWouldNotSayAll) {
    const PagesCase& c = GetParam();
    const Record record =
        Read({Starting, Cleared, Entry("2026-12-15T08:30:00.000Z", "MK2", "starting", "b"),
              Entry("2026-12-15T08:30:01.000Z", "MK2", "failed", "b"),
              Entry("2026-12-15T10:00:00.000Z", "MK1", "starting", "d"),
              Entry("2026-12-15T10:00:01.000Z", "MK1", "cleared", "d")});
    CertificateRequest request = Request(c.serials, CertificateWitness::NoSystemLog);
    request.sinceMs = c.sinceMs;
    const CertificateSet set = MakeCertificates(record.lines, record.clears, {}, request);
    EXPECT_EQ(set.certificates, c.certificates);
    EXPECT_EQ(set.pages, c.pages);
    EXPECT_EQ(set.document["summary"].toBool(), c.summary);
    EXPECT_EQ(set.everySerialCertified, c.everyOne);
}

INSTANTIATE_TEST_SUITE_P(Requests, CertificatePagesTest, ::testing::ValuesIn(PagesCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A summary longer than a page takes the pages it needs, and the certificates follow them.
TEST(CertificateSetTest, ALongSummaryPushesTheCertificatesOn) {
    std::vector<ClearRecordEntry> entries;
    for (int i = 0; i < 70; ++i) {
        char time[32];
        std::snprintf(time, sizeof time, "2026-12-15T%02d:%02d:00.000Z", 8 + i / 60, i % 60);
        const std::string id = "id" + std::to_string(i);
        entries.push_back(Entry(time, "MK1", "starting", id));
        entries.push_back(Entry(time, "MK1", i == 0 ? "cleared" : "failed", id));
    }
    const Record record = Read(entries);
    const CertificateSet set = MakeCertificates(record.lines, record.clears, {},
                                                Request({"MK1"}, CertificateWitness::NoJournal));
    EXPECT_EQ(set.certificates, 1);
    EXPECT_EQ(set.pages, 4);  // 70 clears, 30 on a page of the summary
    EXPECT_EQ(set.document["clears"].toArray()[0].toObject()["page"].toInt(), 4);
}

// A clear the record says was cleared is certified only as far as the journal witnesses each
// of its lines; else it is named with why. Where nothing can witness, the record alone.
struct ForgedCase {
    const char* name;
    CertificateWitness witness;
    std::vector<JournalClearEntry> journal;
    bool certificate;
    std::string state;  // the clear's "witness"
    int line;           // the line not witnessed; 0: none
    std::string why;    // as the operator reads it; empty: certified
};

void PrintTo(const ForgedCase& c, std::ostream* out) {
    *out << c.name;
}

JournalClearEntry Changed(const ClearRecordEntry& line, const std::string& cursor) {
    ClearRecordEntry changed = line;
    changed.customer = "OTHER";
    return Sent(changed, cursor);
}

const ForgedCase ForgedCases[] = {
    {"both_lines_witnessed",
     CertificateWitness::Journal,
     {Sent(Starting, "s"), Sent(Cleared, "c")},
     true,
     "journal",
     0,
     ""},
    // Two lines typed into the record: no entry for either.
    {"lines_typed_into_the_record",
     CertificateWitness::Journal,
     {},
     false,
     "no_entry",
     2,
     "line 2 of the record has no entry of the tool in the system journal"},
    {"the_starting_line_without_its_entry",
     CertificateWitness::Journal,
     {Sent(Cleared, "c")},
     false,
     "no_entry",
     2,
     "line 2 of the record has no entry of the tool in the system journal"},
    {"entries_another_program_sent",
     CertificateWitness::Journal,
     {Sent(Starting, "s", "logger", "/usr/bin/logger"),
      Sent(Cleared, "c", "logger", "/usr/bin/logger")},
     false,
     "not_the_tool",
     2,
     "the journal entry for line 2 of the record was not sent by the tool's programs (sent by "
     "/usr/bin/logger, uid 1000)"},
    {"the_outcome_differs",
     CertificateWitness::Journal,
     {Sent(Starting, "s"), Changed(Cleared, "c")},
     false,
     "differs",
     3,
     "line 3 of the record differs from its journal entry in: customer, customer hex"},
    {"the_journal_unread",
     CertificateWitness::JournalUnread,
     {},
     false,
     "journal_unread",
     0,
     "the system journal could not be read"},
    {"no_journal_here", CertificateWitness::NoJournal, {}, true, "record_alone", 0, ""},
    {"the_system_log_left_out", CertificateWitness::NoSystemLog, {}, true, "record_alone", 0, ""},
    {"windows_event_log", CertificateWitness::EventLog, {}, true, "record_alone", 0, ""},
};

class CertificateForgedTest : public ::testing::TestWithParam<ForgedCase> {};

TEST_P(CertificateForgedTest, NoCertificateWithoutTheJournalsWord) {
    const ForgedCase& c = GetParam();
    const Record record = Read({Starting, Cleared});
    const CertificateSet set =
        MakeCertificates(record.lines, record.clears, c.journal, Request({"MK1"}, c.witness));
    const QJsonObject clear = set.document["clears"].toArray()[0].toObject();
    EXPECT_EQ(clear["certificate"].toBool(), c.certificate);
    EXPECT_EQ(set.everySerialCertified, c.certificate);
    EXPECT_EQ(clear["witness"].toString().toStdString(), c.state);
    EXPECT_EQ(clear["witness_line"].toInt(), c.line);
    // Not certified: the summary names it.
    EXPECT_EQ(set.document["summary"].toBool(), !c.certificate);
    EXPECT_EQ(set.pages, 1);
    if (!c.certificate) {
        EXPECT_EQ(NotWitnessedWhy(clear, CertificateWordsOf(0)), c.why);
    }
    EXPECT_EQ(set.document["witness"].toString().toStdString(), CertificateWitnessName(c.witness));
}

INSTANTIATE_TEST_SUITE_P(Journals, CertificateForgedTest, ::testing::ValuesIn(ForgedCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace razidoziv::cli
