// The window's clear in a private systemd journal: the same entries as the command line's,
// under the window program's name and face.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <string>

#include "JournalExpect.h"
#include "WindowFixture.h"

namespace razidoziv::test {
namespace {

// Clears a simulated module through the window's own buttons and checks the two journal entries
// against the two CSV lines. PlugModule puts the module on a port; the test writes settings naming
// that port, opens the window, scans and clears, and only then reads the record and the journal.
class JournalWindowTest : public WindowTest {
  protected:
    void SetUp() override {
        if (PrivateJournalProcess() == 0) GTEST_SKIP() << "not beside a private journal";
        unsetenv("RAZIDOZIV_NO_SYSTEM_LOG");
        // Comes after the skip, so without a private journal the base fixture is not set up.
        WindowTest::SetUp();
    }

    // A simulated module with the serial number and the test's register on COM<port>.
    void PlugModule(int port, const std::string& serial) {
        sim::ModuleConfig config;
        config.compareSpeedOnly = true;
        config.serial = serial;
        config.customer = Customer;
        module = std::make_unique<sim::PtyModule>(config);
        lineTime.emplace();
        lineTime->Watch(*module);
        std::string error;
        ASSERT_TRUE(module->Start(error)) << error;
        ASSERT_TRUE(module->LinkAs(ports.PortPath(port)));
    }
};

TEST_F(JournalWindowTest, TheWindowsClearIsInTheJournal) {
    PlugModule(3, "JW000001");
    // The port is the one given to PlugModule, and the line setting is the one the entries must
    // show as RAZIDOZIV_LINE_SETTING.
    settings.Write("[General]\nScanCommNo=3\nScanBaudRate=\"19200,e,8,1\"\nScanBaudRateNo=5\n");
    Open();
    window->btnScan->click();
    ASSERT_TRUE(window->ModuleReady());
    window->btnClear->click();
    ASSERT_EQ(window->pnMsg->text(), "Clear Customer Register Ok");

    const auto lines = CsvLines(records.machineFile());
    const auto entries = JournalEntries({"RAZIDOZIV_SERIAL=JW000001"}, 2, JournalWait);
    ASSERT_EQ(lines.size(), 2u);
    ASSERT_EQ(entries.size(), 2u);
    ExpectOneClear(lines);
    // For a cleared outcome ExpectClearEntry asks only that the check column is not empty and
    // equals the entry's; this pins which check it was.
    EXPECT_EQ(lines[1][12], "module confirmed");
    const ExpectedEntry expected[] = {
        {"starting", StartingId, "5", "Clearing the customer register of module JW000001 on COM3"},
        {"cleared", ClearedId, "5", "Cleared the customer register of module JW000001 on COM3"}};
    for (std::size_t i = 0; i < 2; ++i) {
        SCOPED_TRACE(expected[i].event);
        ExpectClearEntry(entries[i], expected[i], lines[i], "razidoziv", "window", "COM3",
                         "19200,e,8,1", "JW000001");
    }
}

}  // namespace
}  // namespace razidoziv::test
