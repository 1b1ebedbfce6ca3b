// A certificate of clearing names the journal entry that witnesses the clear: the one
// razidoziv-cli sent for the outcome, as journald recorded it (its cursor and boot id); a
// program of another name sending the same fields witnesses nothing.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <string>
#include <vector>

#include "CliFixture.h"
#include "JournalEntries.h"
#include "JournalExpect.h"

namespace razidoziv::test {
namespace {

class JournalCertificateTest : public CliFixture {
  protected:
    void SetUp() override {
        if (PrivateJournalProcess() == 0) GTEST_SKIP() << "not beside a private journal";
        // With this variable set, a clear stays out of the journal and no entry could witness it.
        unsetenv("RAZIDOZIV_NO_SYSTEM_LOG");
    }

    // Reads the JSON from standard output; the PDF goes into the record's folder. A failed exit is
    // only noted with EXPECT, since ASSERT cannot leave a function that returns a value. The first
    // of the clears is enough, as each test clears its serial number once.
    QJsonObject Certificate(const std::string& serial) {
        const ProgramResult result =
            RunCli({"certificate", "--serial", serial, "--json", "--output",
                    (record_.path() / "certificate.pdf").string()});
        EXPECT_EQ(result.exitCode, 0) << result.out << result.err;
        return QJsonDocument::fromJson(QByteArray::fromStdString(result.out))
            .object()["clears"]
            .toArray()[0]
            .toObject();
    }
};

TEST_F(JournalCertificateTest, TheOutcomesEntryWitnessesTheClear) {
    StartModule(1, {"--serial", "JC000001", "--customer", Customer});
    const ProgramResult cleared = RunCli({"clear", "--serial", "JC000001"});
    StopModule();
    ASSERT_EQ(cleared.exitCode, 0) << cleared.out << cleared.err;
    // Oldest first, so entries[0] is the start and entries[1] the outcome, the one the certificate
    // must name.
    const auto entries = JournalEntries({"RAZIDOZIV_SERIAL=JC000001"}, 2, JournalWait);
    ASSERT_EQ(entries.size(), 2u);
    ASSERT_EQ(entries[1].at("RAZIDOZIV_EVENT"), "cleared");

    const QJsonObject clear = Certificate("JC000001");

    EXPECT_TRUE(clear["certificate"].toBool());
    EXPECT_EQ(clear["journal_cursor"].toString().toStdString(), entries[1].at("__CURSOR"));
    EXPECT_EQ(clear["journal_boot_id"].toString().toStdString(), entries[1].at("_BOOT_ID"));
    EXPECT_EQ(clear["clear"].toString().toStdString(), entries[1].at("RAZIDOZIV_CLEAR_ID"));
}

// The record's outcome line, changed afterwards, is no longer what the journal witnessed.
TEST_F(JournalCertificateTest, ALineChangedSinceHasNoWitness) {
    StartModule(1, {"--serial", "JC000002", "--customer", Customer});
    const ProgramResult cleared = RunCli({"clear", "--serial", "JC000002"});
    StopModule();
    ASSERT_EQ(cleared.exitCode, 0) << cleared.out << cleared.err;
    // Both entries must have arrived before the record is changed, or a late entry could explain
    // the missing witness.
    ASSERT_EQ(JournalEntries({"RAZIDOZIV_SERIAL=JC000002"}, 2, JournalWait).size(), 2u);
    std::string record = ReadFile(record_.machineFile());
    // Starting at size - 3 passes over the file's closing CRLF, so the match ends the line before
    // the last. Adding 2 reaches the start of the outcome line, and 24 more the comma after its
    // time; the x then lands in front of the user name.
    const std::size_t user = record.rfind("\r\n", record.size() - 3) + 2 + 24;
    ASSERT_EQ(record[user], ',') << record;
    record.insert(user + 1, "x");
    WriteFile(record_.machineFile(), record);

    const QJsonObject clear = Certificate("JC000002");

    EXPECT_TRUE(clear["certificate"].toBool());
    // A key left out would be undefined, not null, and fail here.
    EXPECT_TRUE(clear["journal_cursor"].isNull())
        << clear["journal_cursor"].toString().toStdString();
    EXPECT_EQ(clear["outcome"].toString(), "cleared");
    EXPECT_EQ(clear["lines"].toArray(), (QJsonArray{2, 3}));
}

}  // namespace
}  // namespace razidoziv::test
