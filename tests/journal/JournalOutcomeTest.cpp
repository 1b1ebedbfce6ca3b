// An outcome the programs' clears do not all reach yet, written through the record of clears as
// they write theirs: a clear the module confirmed whose register reads back otherwise is an
// entry of its own kind, an error, explained by the packaged catalog.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "ClearRecord.h"
#include "JournalExpect.h"
#include "ProgramRun.h"
#include "ProgramStateGuard.h"
#include "RecordFolder.h"

namespace razidoziv::test {
namespace {

// Drives one clear through the record of clears with no module or program behind it: Clear writes
// a starting line and an outcome line, and the tests then read what reached the journal. The first
// test holds each entry against the CSV line of the same event; the second installs the catalog
// and reads journalctl's explanation. Each test has its own serial number, which is what picks its
// two entries out of a shared journal.
class JournalOutcomeTest : public ::testing::Test {
  protected:
    void SetUp() override {
        if (PrivateJournalProcess() == 0) GTEST_SKIP() << "not beside a private journal";
        unsetenv("RAZIDOZIV_NO_SYSTEM_LOG");
        records_.Use();
    }

    // A clear of the module on COM4 that ends with the result.
    std::string Clear(const std::string& serial, const ClearResult& result) {
        ClearRecordEntry module;
        module.port = 4;
        // The last part of the device has to be the port's name: ExpectClearEntry checks that the
        // CSV's device column ends with "/COM4".
        module.device = (records_.path() / "COM4").string();
        module.line = "19200,e,8,1";
        module.serial = serial;
        module.version = "03.20-01";
        module.customer = Customer;
        module.face = ProgramFace::CommandLine;
        ClearRecord record;
        // EXPECT rather than ASSERT, since a fatal check cannot return from a method that gives a
        // result; Finish still runs after a failed Start.
        EXPECT_TRUE(record.Start(module));
        EXPECT_TRUE(record.Finish(result));
        return record.Id();
    }

    ProgramStateGuard state_;
    RecordFolder records_;
};

ClearResult ReadBackDifferent() {
    ClearResult result;
    result.kind = ClearResult::Kind::NotCleared;
    result.check = ClearCheck::ReadBack;
    result.reason = "read_back_different";
    result.detail =
        "not cleared: the register reads back \"" + CustomerShown + "\" (" + CustomerHex + ")";
    return result;
}

TEST_F(JournalOutcomeTest, NotClearedIsAnErrorOfItsOwnKind) {
    const std::string id = Clear("JO000001", ReadBackDifferent());

    const auto lines = CsvLines(records_.machineFile());
    const auto entries = JournalEntries({"RAZIDOZIV_SERIAL=JO000001"}, 2, JournalWait);
    // Entries come oldest first, so index 0 is the starting entry and index 1 the outcome, as in
    // the CSV; the count is checked before either is indexed.
    ASSERT_EQ(entries.size(), 2u);
    ExpectOneClear(lines);
    EXPECT_EQ(lines[0][15], id);
    const ExpectedEntry expected[] = {
        {"starting", StartingId, "5", "Clearing the customer register of module JO000001 on COM4"},
        {"not cleared", NotClearedId, "3",
         "Not cleared: the customer register of module JO000001 on COM4"}};
    for (std::size_t i = 0; i < 2; ++i) {
        SCOPED_TRACE(expected[i].event);
        ExpectClearEntry(entries[i], expected[i], lines[i], "razidoziv-cli", "command line", "COM4",
                         "19200,e,8,1", "JO000001");
    }
    // ExpectClearEntry only holds these three against the CSV, so a wrong value written to both
    // would pass there; the literals pin them.
    EXPECT_EQ(entries[1].at("RAZIDOZIV_CHECK"), "read back");
    EXPECT_EQ(entries[1].at("RAZIDOZIV_REASON"), "read_back_different");
    EXPECT_EQ(entries[1].at("RAZIDOZIV_DETAIL"), ReadBackDifferent().detail);
}

TEST_F(JournalOutcomeTest, TheCatalogExplainsNotCleared) {
    std::filesystem::copy_file(RAZIDOZIV_CATALOG, "/usr/lib/systemd/catalog/razidoziv.catalog",
                               std::filesystem::copy_options::overwrite_existing);
    // journalctl -x reads the compiled catalog database, so the copied file has no effect until
    // this has run.
    ProgramRun update(JOURNALCTL, {"--update-catalog"}, EnvironmentWithoutDisplay());
    ASSERT_EQ(update.Wait(60000).exitCode, 0);
    Clear("JO000002", ReadBackDifferent());
    // Both entries have to be in the journal first: the journalctl below prints what it finds and
    // does not wait.
    ASSERT_EQ(JournalEntries({"RAZIDOZIV_SERIAL=JO000002"}, 2, JournalWait).size(), 2u);

    ProgramRun explain(JOURNALCTL, {"--no-pager", "-x", "RAZIDOZIV_SERIAL=JO000002"},
                       EnvironmentWithoutDisplay());
    const std::string text = explain.Wait(30000).out;
    for (const std::string& words : std::vector<std::string>{
             "Subject: The customer register of MARLOK-F module JO000002 is not cleared\n",
             "Why (read_back_different): not cleared: the register reads back \"" + CustomerShown +
                 "\"",
             "Before the clear it held \"" + CustomerShown + "\" (bytes " + CustomerHex + ")"}) {
        EXPECT_NE(text.find(words), std::string::npos) << words << "\nin\n" << text;
    }
}

}  // namespace
}  // namespace razidoziv::test
