// record --verify on a record of 2 000 lines against a collector's journal files (written by
// systemd-journal-remote from an export stream, never the machine's journal): the program,
// which streams both, gives the findings that VerifyRecord gives holding the whole record
// against every entry at once, with a damaged line in the middle, the entries in another order
// than the lines, and each kind of difference; and the journal read in pieces (its handle let
// go and taken up again at a cursor) gives every entry once, in journalctl's order.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <QByteArray>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "ClearJournal.h"
#include "ClearRecord.h"
#include "ClearRecordReader.h"
#include "InstalledCopy.h"
#include "JournalEntries.h"
#include "JournalExport.h"
#include "ProgramRun.h"
#include "RecordFolder.h"
#include "RecordVerification.h"

namespace razidoziv::test {
namespace {

// Where the entries say they were sent from: named to the verification as trusted.
constexpr char Program[] = "/opt/streamed/bin/razidoziv-cli";
constexpr char Elsewhere[] = "/usr/bin/logger";
constexpr char BootId[] = "5c3f1e7d2b3a4f708a9b0c1d2e3f4a5b";
constexpr std::uint64_t Start = 1796000000000000;  // microseconds since 1970, late 2026
// A line a minute: 2 000 lines take more than a day, so --since passes over some of the journal.
constexpr std::uint64_t Spacing = 60000000;

std::string IsoTime(std::uint64_t us) {
    const std::time_t seconds = static_cast<std::time_t>(us / 1000000);
    std::tm utc{};
    gmtime_r(&seconds, &utc);
    char text[40];
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", utc.tm_year + 1900,
                  utc.tm_mon + 1, utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec,
                  static_cast<int>(us / 1000 % 1000));
    return text;
}

// The i-th line of a record of clears: a starting line, then its outcome.
ClearRecordEntry LineNumber(int i) {
    ClearRecordEntry entry;
    const int clear = i / 2;
    entry.time = IsoTime(Start + static_cast<std::uint64_t>(i) * Spacing);
    entry.user = "root";
    entry.machine = "bench-3";
    entry.face = ProgramFace::CommandLine;
    entry.port = 1 + clear % 16;
    entry.device = "/dev/ttyUSB" + std::to_string(clear % 4);
    entry.line = "19200,e,8,1";
    entry.serial = "MS" + std::to_string(100000 + clear % 37);
    entry.version = "03.20-01";
    entry.customer = clear % 3 == 0 ? "ACME, Ltd" : "TELQUIN DEMO CUSTOMER 00000001";
    entry.event = i % 2 == 0 ? "starting" : (clear % 25 == 0 ? "failed" : "cleared");
    if (i % 2 != 0) entry.check = ClearCheck::ReadBack;
    if (entry.event == "failed") {
        entry.reason = "no_confirmation";
        entry.detail = "the module did not confirm the clear";
    }
    char id[48];
    std::snprintf(id, sizeof id, "9a3e5c7b-0000-4000-8000-%012d", clear);
    entry.clear = id;
    return entry;
}

// The entry the program sent for the line, received at the time given.
void AppendEntry(std::string& stream, const ClearRecordEntry& line, std::uint64_t receivedUs,
                 const char* exe) {
    const ClearEvent event = ClearRecordEvent(line);
    stream += "__REALTIME_TIMESTAMP=" + std::to_string(receivedUs) + '\n';
    stream += "__MONOTONIC_TIMESTAMP=" + std::to_string(receivedUs - Start + 1000000) + '\n';
    stream += std::string("_BOOT_ID=") + BootId + '\n';
    AppendExportField(stream, "MESSAGE", event.message);
    stream += std::string("MESSAGE_ID=") + ClearMessageId(line.event) + '\n';
    stream += "SYSLOG_IDENTIFIER=" + event.program + '\n';
    for (const ClearEventField& field : event.fields)
        AppendExportField(stream, field.name, field.value);
    stream += std::string("_PID=4711\n_UID=0\n_GID=0\n_COMM=") +
              std::filesystem::path(exe).filename().string() + "\n_EXE=" + exe + "\n\n";
}

// The export stream made into a collector's journal files in folder.
void Collect(const std::string& stream, const std::filesystem::path& folder) {
    std::filesystem::create_directories(folder);
    const std::string exported = (folder.parent_path() / "export").string();
    std::ofstream(exported, std::ios::binary) << stream;
    ProgramRun remote(
        JOURNAL_REMOTE,
        {"--output=" + (folder / "remote.journal").string(), "--split-mode=none", exported},
        EnvironmentWithoutDisplay());
    const ProgramResult written = remote.Wait(60000);
    ASSERT_EQ(written.exitCode, 0) << written.err;
    std::filesystem::remove(exported);
}

// Each finding as "kind line columns" or "kind serial event" (an entry alone), and the entry's
// cursor, from the program's JSON.
std::vector<std::string> FindingsOfJson(const QJsonObject& report) {
    std::vector<std::string> findings;
    for (const QJsonValue& value : report[QStringLiteral("findings")].toArray()) {
        const QJsonObject finding = value.toObject();
        const QJsonObject entry = finding[QStringLiteral("entry")].toObject();
        std::string text = finding[QStringLiteral("kind")].toString().toStdString();
        if (finding[QStringLiteral("line_number")].isDouble()) {
            text += " " + std::to_string(finding[QStringLiteral("line_number")].toInt());
        } else {
            text += " " + entry[QStringLiteral("serial")].toString().toStdString() + " " +
                    entry[QStringLiteral("event")].toString().toStdString();
        }
        for (const QJsonValue& column : finding[QStringLiteral("columns")].toArray())
            text += " " + column.toObject()[QStringLiteral("column")].toString().toStdString();
        text += " @" + entry[QStringLiteral("cursor")].toString().toStdString();
        findings.push_back(text);
    }
    return findings;
}

// The same of VerifyRecord's findings.
std::vector<std::string> FindingsOf(const RecordVerification& verification) {
    constexpr const char* Kinds[] = {"added", "changed", "removed", "forged"};
    std::vector<std::string> findings;
    for (const VerificationFinding& finding : verification.findings) {
        std::string text = Kinds[finding.kind];
        const auto field = [&finding](const char* name) {
            const auto found = finding.entry->fields.find(name);
            return found == finding.entry->fields.end() ? std::string() : found->second;
        };
        if (finding.line != nullptr) {
            text += " " + std::to_string(finding.line->line);
        } else {
            text += " " + field("RAZIDOZIV_SERIAL") + " " + field("RAZIDOZIV_EVENT");
        }
        for (const int column : finding.columns)
            text += std::string(" ") + RecordColumnNames[column];
        text += " @" + (finding.entry != nullptr ? finding.entry->cursor : std::string());
        findings.push_back(text);
    }
    return findings;
}

// Without the cursors, to be read against a table.
std::vector<std::string> WithoutCursors(std::vector<std::string> findings) {
    for (std::string& finding : findings) finding.erase(finding.find(" @"));
    return findings;
}

class StreamedVerifyTest : public ::testing::Test {
  protected:
    static constexpr int Lines = 2000;

    // The record and its journal, with one of each difference: line numbers count the header
    // as line 1, so the i-th line made is line i + 2 until the damaged line, i + 3 after it.
    void SetUp() override {
        std::string record = ClearRecordHeader();
        std::vector<ClearRecordEntry> sent;  // the entries, in the order the lines were made
        for (int i = 0; i < Lines; ++i) {
            ClearRecordEntry line = LineNumber(i);
            sent.push_back(line);
            if (i == 300) line.customer = "ACNE, Ltd";  // changed: customer (line 302)
            if (i == 600) line.time = IsoTime(Start + 600 * Spacing + 5000);       // time (602)
            if (i == 1000) record += "2026-12-20T08:00:00.000Z,\"open,quote\r\n";  // damaged, 1002
            if (i == 1200) {  // time and clear changed: one line added, one entry removed
                line.time = IsoTime(Start + 1200 * Spacing + 7000);
                line.clear = "9a3e5c7b-0000-4000-8000-999999999999";
            }
            if (i == 1400) continue;  // removed from the record
            record += ClearRecordLine(line);
            if (i == 1500) record += ClearRecordLine(line);  // written twice: one is added
        }
        ClearRecordEntry extra = LineNumber(Lines);
        extra.serial = "MS999999";
        record += ClearRecordLine(extra);  // no entry: added at the end
        std::filesystem::create_directories(folder_.machine());
        std::ofstream(folder_.machineFile(), std::ios::binary) << record;
        recordText_ = record;

        // The entries in another order than the lines: each ten reversed, and the clears of
        // one module after all the others; one entry another program sent.
        std::vector<std::size_t> order;
        for (std::size_t block = 0; block < sent.size(); block += 10) {
            for (std::size_t i = std::min(block + 10, sent.size()); i-- > block;) {
                if (sent[i].serial != "MS100005") order.push_back(i);
            }
        }
        for (std::size_t i = 0; i < sent.size(); ++i) {
            if (sent[i].serial == "MS100005") order.push_back(i);
        }
        std::string stream;
        std::uint64_t received = Start + 1000;
        for (const std::size_t i : order) {
            AppendEntry(stream, sent[i], received, Program);
            received += Spacing;
            if (i == 900) {
                ClearRecordEntry forged = sent[i];
                forged.serial = "MS100001";
                AppendEntry(stream, forged, received, Elsewhere);
                received += 1000;
            }
        }
        collected_ = folder_.path() / "collected";
        Collect(stream, collected_);
    }

    ProgramResult Verify(const std::vector<std::string>& more) {
        std::vector<std::string> arguments = {
            "record",        "--verify",          "--json",
            "--journal-dir", collected_.string(), "--trusted-program",
            Program};
        arguments.insert(arguments.end(), more.begin(), more.end());
        return RunWithRecords(RAZIDOZIV_CLI, arguments, folder_);
    }

    // VerifyRecord on the whole record and every entry, kept by the same filter.
    RecordVerification AllAtOnce(const RecordFilter& filter, RecordReading& reading,
                                 std::vector<JournalClearEntry>& entries) {
        ParseClearRecord(recordText_, folder_.machineFile().string(), RecordScope::Machine, filter,
                         reading);
        JournalReading journal = ReadClearJournal(collected_.string());
        EXPECT_TRUE(journal.opened) << journal.error;
        for (JournalClearEntry& entry : journal.entries) {
            const auto serial = entry.fields.find("RAZIDOZIV_SERIAL");
            if (!filter.serial.empty() &&
                (serial == entry.fields.end() || serial->second != filter.serial)) {
                continue;
            }
            const std::optional<std::int64_t> time = IsoTimeMs(entry.fields["RAZIDOZIV_TIME"]);
            if (filter.sinceMs && time && *time < *filter.sinceMs) continue;
            entries.push_back(std::move(entry));
        }
        TrustRule rule;
        rule.programs = {Program};
        rule.usersOfThisMachine = false;
        return VerifyRecord(reading.events, entries, rule);
    }

    RecordFolder folder_;
    std::string recordText_;
    std::filesystem::path collected_;
};

TEST_F(StreamedVerifyTest, TheFindingsAreThoseOfTheWholeRecordHeldAgainstEveryEntry) {
    const ProgramResult result = Verify({});
    ASSERT_EQ(result.exitCode, 4) << result.out << result.err;
    EXPECT_EQ(result.err, "razidoziv-cli: " + folder_.machineFile().string() +
                              ":1002: this line cannot be read (a quote out of place) and is "
                              "passed over\n");
    const QJsonObject report =
        QJsonDocument::fromJson(QByteArray::fromStdString(result.out)).object();

    RecordReading reading;
    std::vector<JournalClearEntry> entries;
    const RecordVerification whole = AllAtOnce({}, reading, entries);
    EXPECT_EQ(FindingsOfJson(report), FindingsOf(whole));
    EXPECT_EQ(report[QStringLiteral("line_count")].toInt(), static_cast<int>(whole.lines));
    EXPECT_EQ(report[QStringLiteral("entry_count")].toInt(), static_cast<int>(whole.entries));
    EXPECT_EQ(report[QStringLiteral("matched")].toInt(), static_cast<int>(whole.matched));

    EXPECT_EQ(report[QStringLiteral("line_count")].toInt(), 2001);
    EXPECT_EQ(report[QStringLiteral("entry_count")].toInt(), 2000);
    EXPECT_EQ(report[QStringLiteral("matched")].toInt(), 1996);
    const std::vector<std::string> expected = {
        "changed 302 customer customer hex",
        "changed 602 time",
        "added 1203",  // its time and clear changed
        "added 1503",  // the second of two equal lines
        "added 2003",
        "forged MS100001 starting",
        "removed MS100008 starting",  // the entry of line 1203 (clear 600)
        "removed MS100034 starting",  // the line of clear 700 taken out
    };
    EXPECT_EQ(WithoutCursors(FindingsOfJson(report)), expected);
}

// One module's: the journal's own match, against VerifyRecord of its lines and entries alone.
TEST_F(StreamedVerifyTest, OneModulesFindingsAreTheSame) {
    const struct {
        const char* serial;
        int lines;
        int matched;
        std::vector<std::string> findings;
    } Cases[] = {
        {"MS100001", 54, 54, {"forged MS100001 starting"}},
        {"MS100005", 54, 54, {}},  // its entries after every other module's
        {"MS100008", 54, 53, {"added 1203", "removed MS100008 starting"}},
        {"MS100034", 53, 53, {"removed MS100034 starting"}},
        {"MS999999", 1, 0, {"added 2003"}},
    };
    for (const auto& one : Cases) {
        SCOPED_TRACE(one.serial);
        const ProgramResult result = Verify({"--serial", one.serial});
        // The damaged line is no module's, and counts against every one.
        EXPECT_EQ(result.exitCode, 4) << result.out << result.err;
        const QJsonObject report =
            QJsonDocument::fromJson(QByteArray::fromStdString(result.out)).object();
        RecordFilter filter;
        filter.serial = one.serial;
        RecordReading reading;
        std::vector<JournalClearEntry> entries;
        const RecordVerification whole = AllAtOnce(filter, reading, entries);
        EXPECT_EQ(FindingsOfJson(report), FindingsOf(whole));
        EXPECT_EQ(report[QStringLiteral("line_count")].toInt(), one.lines);
        EXPECT_EQ(report[QStringLiteral("matched")].toInt(), one.matched);
        EXPECT_EQ(WithoutCursors(FindingsOfJson(report)), one.findings);
    }
}

// From a time on: the journal sought by its index to a day before it, the lines and entries
// of that time on held against each other as VerifyRecord holds them.
TEST_F(StreamedVerifyTest, FromATimeOnTheFindingsAreTheSame) {
    const struct {
        const char* name;
        int from;  // the line made first at or after the time
        int lines;
        std::vector<std::string> findings;
    } Cases[] = {
        {"before the changes",
         250,
         1751,
         {"changed 302 customer customer hex", "changed 602 time", "added 1203", "added 1503",
          "added 2003", "forged MS100001 starting", "removed MS100008 starting",
          "removed MS100034 starting"}},
        {"after the removed line", 1450, 552, {"added 1503", "added 2003"}},
    };
    for (const auto& one : Cases) {
        SCOPED_TRACE(one.name);
        const std::string since = IsoTime(Start + static_cast<std::uint64_t>(one.from) * Spacing);
        const ProgramResult result = Verify({"--since", since});
        EXPECT_EQ(result.exitCode, 4) << result.out << result.err;
        const QJsonObject report =
            QJsonDocument::fromJson(QByteArray::fromStdString(result.out)).object();
        RecordFilter filter;
        filter.sinceMs = IsoTimeMs(since);
        RecordReading reading;
        std::vector<JournalClearEntry> entries;
        const RecordVerification whole = AllAtOnce(filter, reading, entries);
        EXPECT_EQ(FindingsOfJson(report), FindingsOf(whole));
        EXPECT_EQ(report[QStringLiteral("line_count")].toInt(), one.lines);
        EXPECT_EQ(WithoutCursors(FindingsOfJson(report)), one.findings);
    }
}

// Read in pieces of at most 5 000 entries, a journal of 45 000 gives each entry once, in the
// order journalctl gives them.
TEST(StreamedJournalTest, EveryEntryOnceAcrossTheHandlesLetGo) {
    RecordFolder folder;
    std::string stream;
    constexpr int Count = 45000;
    for (int i = 0; i < Count; ++i)
        AppendEntry(stream, LineNumber(i), Start + static_cast<std::uint64_t>(i) * 1000, Program);
    const std::filesystem::path collected = folder.path() / "collected";
    Collect(stream, collected);

    std::vector<std::string> cursors;
    std::vector<std::string> times;
    std::string error;
    ASSERT_TRUE(ReadClearEntries(
        collected.string(), {},
        [&](JournalClearEntry&& entry) {
            cursors.push_back(entry.cursor);
            times.push_back(entry.fields["RAZIDOZIV_TIME"]);
        },
        error))
        << error;
    const std::vector<JournalEntry> listed = JournalEntries({}, Count, 0, collected.string());
    ASSERT_EQ(listed.size(), static_cast<std::size_t>(Count));
    ASSERT_EQ(cursors.size(), listed.size());
    for (std::size_t i = 0; i < listed.size(); ++i) {
        ASSERT_EQ(cursors[i], listed[i].at("__CURSOR")) << i;
        ASSERT_EQ(times[i], IsoTime(Start + i * Spacing)) << i;
    }
}

}  // namespace
}  // namespace razidoziv::test
