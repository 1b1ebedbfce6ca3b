// A certificate of clearing is issued only for a clear the journal witnesses: each of its lines
// has the entry razidoziv-cli sent for it, as journald recorded its sender; the page names the
// outcome's entry (its cursor, boot id and program). Lines typed into the record, or entries
// another program sent, get no certificate: the summary names the clear and why, status 6.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <filesystem>
#include <string>
#include <vector>

#include "ClearRecord.h"
#include "CliFixture.h"
#include "InstalledCopy.h"
#include "JournalEntries.h"
#include "JournalExpect.h"
#include "JournalSend.h"

namespace razidoziv::test {
namespace {

class JournalCertificateTest : public CliFixture {
  protected:
    void SetUp() override {
        if (PrivateJournalProcess() == 0) GTEST_SKIP() << "not beside a private journal";
        // With this variable set, a clear stays out of the journal and no entry could witness it.
        unsetenv("RAZIDOZIV_NO_SYSTEM_LOG");
    }

    QJsonObject Certificate(const std::string& serial, int status = 0,
                            const std::string& program = RAZIDOZIV_CLI) {
        const ProgramResult result = RunWithRecords(
            program, {"certificate", "--serial", serial, "--json", "--force", "--output", Pdf()},
            record_);
        EXPECT_EQ(result.exitCode, status) << result.out << result.err;
        const QJsonObject document =
            QJsonDocument::fromJson(QByteArray::fromStdString(result.out)).object();
        EXPECT_EQ(document["witness"].toString(), "journal") << result.out;
        EXPECT_EQ(document["written"].toBool(), true) << result.out;
        return document["clears"].toArray()[0].toObject();
    }

    std::string Pdf() const { return (record_.path() / "certificate.pdf").string(); }

    void Cleared(const std::string& serial, const std::string& program = RAZIDOZIV_CLI) {
        StartModule(1, {"--serial", serial, "--customer", Customer});
        const ProgramResult cleared =
            RunWithRecords(program, {"clear", "--serial", serial}, record_);
        StopModule();
        ASSERT_EQ(cleared.exitCode, 0) << cleared.out << cleared.err;
        ASSERT_EQ(JournalEntries({"RAZIDOZIV_SERIAL=" + serial}, 2, JournalWait).size(), 2u);
    }
};

TEST_F(JournalCertificateTest, TheOutcomesEntryWitnessesTheClear) {
    StartModule(1, {"--serial", "JC000001", "--customer", Customer});
    const ProgramResult cleared = RunCli({"clear", "--serial", "JC000001"});
    StopModule();
    ASSERT_EQ(cleared.exitCode, 0) << cleared.out << cleared.err;
    const auto entries = JournalEntries({"RAZIDOZIV_SERIAL=JC000001"}, 2, JournalWait);
    ASSERT_EQ(entries.size(), 2u);
    ASSERT_EQ(entries[1].at("RAZIDOZIV_EVENT"), "cleared");

    const QJsonObject clear = Certificate("JC000001");

    EXPECT_TRUE(clear["certificate"].toBool());
    EXPECT_EQ(clear["witness"].toString(), "journal");
    EXPECT_EQ(clear["journal_program"].toString().toStdString(),
              std::filesystem::canonical(RAZIDOZIV_CLI).string());
    EXPECT_EQ(clear["journal_cursor"].toString().toStdString(), entries[1].at("__CURSOR"));
    EXPECT_EQ(clear["journal_boot_id"].toString().toStdString(), entries[1].at("_BOOT_ID"));
    EXPECT_EQ(clear["clear"].toString().toStdString(), entries[1].at("RAZIDOZIV_CLEAR_ID"));
}

// The record's outcome line, changed afterwards, is no longer what the journal witnessed.
TEST_F(JournalCertificateTest, ALineChangedSinceHasNoWitness) {
    Cleared("JC000002");
    std::string record = ReadFile(record_.machineFile());
    const std::size_t user = record.rfind("\r\n", record.size() - 3) + 2 + 24;
    ASSERT_EQ(record[user], ',') << record;
    record.insert(user + 1, "x");
    WriteFile(record_.machineFile(), record);

    const QJsonObject clear = Certificate("JC000002", 6);

    EXPECT_FALSE(clear["certificate"].toBool());
    EXPECT_EQ(clear["witness"].toString(), "differs");
    EXPECT_EQ(clear["witness_line"].toInt(), 3);
    EXPECT_EQ(clear["witness_columns"].toArray(), (QJsonArray{"user"}));
    EXPECT_TRUE(clear["journal_cursor"].isNull());
    EXPECT_EQ(clear["outcome"].toString(), "cleared");
    EXPECT_EQ(clear["line_numbers"].toArray(), (QJsonArray{2, 3}));
}

// A clear's two lines as a forger types them into the record.
ClearRecordEntry Typed(const std::string& serial, const std::string& time, const std::string& event,
                       const std::string& id) {
    ClearRecordEntry entry;
    entry.time = time;
    entry.user = "root";
    entry.machine = "bench";
    entry.face = ProgramFace::CommandLine;
    entry.port = 1;
    entry.device = "/dev/ttyUSB0";
    entry.line = "57600,e,8,1";
    entry.serial = serial;
    entry.version = "03.20-01";
    entry.customer = "ACME";
    entry.event = event;
    if (event != "starting") entry.check = ClearCheck::ReadBack;
    entry.clear = id;
    return entry;
}

// Two lines typed into the record, and two more with entries another program (this test) sent
// under the tool's MESSAGE_ID with every field equal: no certificate for either, each named
// with why; the real clear beside them keeps its certificate.
TEST_F(JournalCertificateTest, ForgedLinesGetNoCertificate) {
    Cleared("JC000003");
    const std::vector<ClearRecordEntry> forged = {
        Typed("JC000099", "2026-12-15T08:00:00.000Z", "starting", "forged-1"),
        Typed("JC000099", "2026-12-15T08:00:01.000Z", "cleared", "forged-1"),
        Typed("JC000098", "2026-12-15T09:00:00.000Z", "starting", "forged-2"),
        Typed("JC000098", "2026-12-15T09:00:01.000Z", "cleared", "forged-2")};
    std::string record = ReadFile(record_.machineFile());
    for (const ClearRecordEntry& line : forged) record += ClearRecordLine(line);
    WriteFile(record_.machineFile(), record);
    for (std::size_t i = 2; i < forged.size(); ++i) {
        const ClearEvent event = ClearRecordEvent(forged[i]);
        std::vector<std::pair<std::string, std::string>> fields = {
            {"MESSAGE_ID",
             i == 2 ? "0592482165184920970b49ee65732d55" : "e6d5541dfaa244528fc0afec82c0eb96"},
            {"MESSAGE", event.message}};
        for (const ClearEventField& field : event.fields)
            fields.emplace_back(field.name, field.value);
        ASSERT_TRUE(SendJournalEntry(fields));
    }
    ASSERT_EQ(JournalEntries({"RAZIDOZIV_SERIAL=JC000098"}, 2, JournalWait).size(), 2u);

    const ProgramResult result = RunCli({"certificate", "--serial", "JC000099", "--serial",
                                         "JC000098", "--serial", "JC000003", "--output", Pdf()});
    EXPECT_EQ(result.exitCode, 6) << result.out << result.err;
    const std::string test = std::filesystem::canonical("/proc/self/exe").string();
    for (const std::string& named : std::vector<std::string>{
             "JC000099  2026-12-15 08:00:00 +00:00  cleared: no certificate of clearing: line 4 of "
             "the record has no entry of the tool in the system journal\n",
             "JC000098  2026-12-15 09:00:00 +00:00  cleared: no certificate of clearing: the "
             "journal entry for line 6 of the record was not sent by the tool's programs (sent "
             "by " +
                 test + ", uid 0)\n",
             std::string("  certificate of clearing, page 2\n"),
             "Certificate of clearing written to " + Pdf() + " (2 pages)\n"}) {
        EXPECT_NE(result.out.find(named), std::string::npos) << named << "\nin\n" << result.out;
    }
}

// A clear of the first shape has no id: its entries are found by the lines' times, among the
// entries the journal's matches give. Sent by this test, they witness nothing, and say so; a
// line whose time no entry has has no entry at all.
TEST_F(JournalCertificateTest, LinesOfTheFirstShapeAreFoundByTheirTime) {
    const auto line = [](const std::string& time, const std::string& serial,
                         const std::string& event) {
        return time + ",root,bench,command line,COM1,/dev/ttyUSB0,\"57600,e,8,1\"," + serial +
               ",03.20-01,ACME,41434D45," + event + "\r\n";
    };
    WriteFile(record_.machineFile(), ClearRecordHeader() +
                                         line("2026-12-16T10:00:00.000Z", "JC000097", "starting") +
                                         line("2026-12-16T10:00:01.000Z", "JC000097", "cleared") +
                                         line("2026-12-16T11:00:00.000Z", "JC000096", "starting") +
                                         line("2026-12-16T11:00:01.000Z", "JC000096", "cleared"));
    const struct {
        const char* time;
        const char* id;
        const char* event;
    } Sent[] = {
        {"2026-12-16T10:00:00.000Z", "0592482165184920970b49ee65732d55", "starting"},
        {"2026-12-16T10:00:01.000Z", "e6d5541dfaa244528fc0afec82c0eb96", "cleared"},
    };
    for (const auto& sent : Sent) {
        ASSERT_TRUE(SendJournalEntry({{"MESSAGE_ID", sent.id},
                                      {"MESSAGE", "typed"},
                                      {"RAZIDOZIV_TIME", sent.time},
                                      {"RAZIDOZIV_USER", "root"},
                                      {"RAZIDOZIV_MACHINE", "bench"},
                                      {"RAZIDOZIV_FACE", "command line"},
                                      {"RAZIDOZIV_PORT", "COM1"},
                                      {"RAZIDOZIV_DEVICE", "/dev/ttyUSB0"},
                                      {"RAZIDOZIV_LINE_SETTING", "57600,e,8,1"},
                                      {"RAZIDOZIV_SERIAL", "JC000097"},
                                      {"RAZIDOZIV_VERSION", "03.20-01"},
                                      {"RAZIDOZIV_CUSTOMER", "ACME"},
                                      {"RAZIDOZIV_CUSTOMER_HEX", "41434D45"},
                                      {"RAZIDOZIV_EVENT", sent.event}}));
    }
    ASSERT_EQ(JournalEntries({"RAZIDOZIV_SERIAL=JC000097"}, 2, JournalWait).size(), 2u);

    const struct {
        const char* serial;
        const char* witness;
        int line;
    } Cases[] = {
        {"JC000097", "not_the_tool", 2},
        {"JC000096", "no_entry", 4},
    };
    for (const auto& one : Cases) {
        SCOPED_TRACE(one.serial);
        const ProgramResult result =
            RunCli({"certificate", "--serial", one.serial, "--json", "--force", "--output", Pdf()});
        EXPECT_EQ(result.exitCode, 6) << result.out << result.err;
        const QJsonArray clears = QJsonDocument::fromJson(QByteArray::fromStdString(result.out))
                                      .object()["clears"]
                                      .toArray();
        ASSERT_EQ(clears.size(), 1) << result.out;
        const QJsonObject clear = clears.first().toObject();
        EXPECT_FALSE(clear["certificate"].toBool()) << result.out;
        EXPECT_EQ(clear["witness"].toString().toStdString(), one.witness) << result.out;
        EXPECT_EQ(clear["witness_line"].toInt(), one.line) << result.out;
    }
}

// Installed elsewhere, the programs certify their own clears; the build's program does not take
// the copy's entries for its own.
TEST_F(JournalCertificateTest, AnInstallationElsewhereCertifiesItsOwnClears) {
    const InstalledCopy copy(record_.path() / "prefix");
    ASSERT_FALSE(copy.cli.empty());
    Cleared("JC000004", copy.cli.string());

    const QJsonObject own = Certificate("JC000004", 0, copy.cli.string());
    EXPECT_TRUE(own["certificate"].toBool());
    EXPECT_EQ(own["journal_program"].toString().toStdString(), copy.cli.string());

    const QJsonObject other = Certificate("JC000004", 6);
    EXPECT_FALSE(other["certificate"].toBool());
    EXPECT_EQ(other["witness"].toString(), "not_the_tool");
    const QJsonObject sender = other["witness_sender"].toObject();
    EXPECT_EQ(sender["exe"].toString().toStdString(), copy.cli.string());
    EXPECT_EQ(sender["expected"].toArray().first().toString().toStdString(),
              std::filesystem::canonical(RAZIDOZIV_CLI).string());
}

}  // namespace
}  // namespace razidoziv::test
