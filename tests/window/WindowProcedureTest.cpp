#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QTimer>
#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "FileText.h"
#include "WindowFixture.h"

namespace razidoziv::test {
namespace {

// The window's buttons run the real scan and clear against a simulated module on COM3.
class WindowProcedureTest : public WindowTest {
  protected:
    // Covers the things a running procedure changes: the disabled window, the blink timer, the
    // wait cursor and the running flag. Call it after success and failure alike, since both must
    // restore them.
    void ExpectIdle() {
        EXPECT_TRUE(window->isEnabled());
        EXPECT_FALSE(window->tmrBusy->isActive());
        EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
        EXPECT_FALSE(window->ProcedureRunning());
    }
};

TEST_F(WindowProcedureTest, ScanShowsTheModuleThenClearWipesItsRegister) {
    PlugModule(3);
    settings.Write("[General]\nScanCommNo=3\nScanBaudRate=\"19200,e,8,1\"\nScanBaudRateNo=5\n");
    Open();
    window->btnScan->click();
    EXPECT_EQ(window->pnMsg->text(), "Get Module Info Ok. (COM : #3)");
    EXPECT_EQ(window->pnSerial->text(), "S/N : MK200417");
    EXPECT_EQ(window->pnVersion->text(), "VER : 03.20-01");
    EXPECT_EQ(window->pnCustomer->text(), "Customer : TELQUIN DEMO CUSTOMER 00000001");
    EXPECT_EQ(window->shComm->BrushColor(), QColor(255, 255, 0));
    EXPECT_TRUE(window->ModuleReady());
    ExpectIdle();

    window->btnClear->click();
    EXPECT_EQ(window->pnMsg->text(), "Clear Customer Register Ok");
    EXPECT_EQ(window->pnCustomer->text(), "Customer : ******************************");
    EXPECT_EQ(window->shComm->BrushColor(), QColor(255, 255, 0));
    EXPECT_EQ(module->CustomerRegister(), std::string(32, '*'));
    EXPECT_EQ(window->LastClear(), WindowClearOutcome::Cleared);
    ExpectIdle();
}

// The window's clear keeps to its record: none written, no clear and the hint tells why; once
// the record can be written, its lines say the window cleared.
TEST_F(WindowProcedureTest, ClearIsRecordedOrNotDone) {
    PlugModule(3);
    settings.Write("[General]\nScanCommNo=3\nScanBaudRate=\"19200,e,8,1\"\nScanBaudRateNo=5\n");
    std::filesystem::create_directories(records.machineFile());
    std::filesystem::create_directories(records.ownFile());
    Open();
    window->btnScan->click();
    ASSERT_TRUE(window->ModuleReady());

    window->btnClear->click();
    EXPECT_EQ(window->pnMsg->text(), "Clear Customer Register Error");
    EXPECT_EQ(window->shComm->BrushColor(), QColor(255, 0, 0));
    EXPECT_TRUE(window->pnMsg->toolTip().startsWith(
        "The register was not cleared: the record of clears could not be written.\n" +
        QString::fromStdString(records.machineFile().string()) + ": not a regular file"))
        << window->pnMsg->toolTip().toStdString();
    EXPECT_EQ(module->CustomerRegister(), "TELQUIN DEMO CUSTOMER 00000001  ");
    EXPECT_EQ(window->LastClear(), WindowClearOutcome::NotStarted);
    ExpectIdle();

    std::filesystem::remove(records.machineFile());
    window->btnClear->click();
    EXPECT_EQ(window->pnMsg->text(), "Clear Customer Register Ok");
    EXPECT_EQ(window->pnMsg->toolTip(), "");
    const std::string record = ReadFile(records.machineFile());
    const std::string device = "," + ports.PortPath(3) + ",";
    EXPECT_NE(record.find(",window,COM3" + device + "\"19200,e,8,1\",MK200417,"), std::string::npos)
        << record;
    EXPECT_EQ(std::count(record.begin(), record.end(), '\n'), 3) << record;
    const std::size_t outcome = record.rfind('\n', record.size() - 2);
    EXPECT_NE(record.find(",starting,,,,"), std::string::npos) << record;
    EXPECT_NE(record.find(",cleared,module confirmed,,,", outcome), std::string::npos) << record;
    ExpectIdle();
}

TEST_F(WindowProcedureTest, AClickQueuedDuringAScanStartsNoSecondProcedure) {
    PlugModule(3);
    settings.Write("[General]\nScanCommNo=3\nScanBaudRate=\"19200,e,8,1\"\nScanBaudRateNo=5\n");
    Open();
    // Arrives while the scan lets pending events run, before the window is disabled.
    QTimer::singleShot(0, window->btnScan, &QPushButton::click);
    window->btnScan->click();
    // Lets events that are still waiting run, so that a second scan that was merely postponed
    // would also appear in the module's log.
    QCoreApplication::processEvents();

    std::vector<std::string> payloads;
    for (const sim::ReceivedFrame& frame : module->Log()) payloads.push_back(frame.payload);
    // One scan sends exactly these three requests in this order. A second procedure would add more
    // payloads.
    EXPECT_EQ(payloads, (std::vector<std::string>{"S01", "V01", "G06"}));
    EXPECT_EQ(window->pnMsg->text(), "Get Module Info Ok. (COM : #3)");
    ExpectIdle();
}

TEST_F(WindowProcedureTest, ScanWithoutModuleInSimplifiedChineseEndsRed) {
    settings.Write("[General]\nLanguageFlag=ChineseGB\n");
    Open();
    window->SetIndicator(IndicatorColour::Yellow);
    window->btnScan->click();
    EXPECT_EQ(window->pnMsg->text(), "模组没有连线");
    EXPECT_EQ(window->pnSerial->text(), "序号 : ________");
    EXPECT_EQ(window->shComm->BrushColor(), QColor(255, 0, 0));
    EXPECT_FALSE(window->ModuleReady());
    ExpectIdle();
}

// The window forgets the module its last good scan read once a later scan finds none: a clear
// then asks for a scan and sends nothing.
TEST_F(WindowProcedureTest, AFailedScanLeavesNoModuleToClear) {
    PlugModule(3);
    settings.Write("[General]\nScanCommNo=3\nScanBaudRate=\"19200,e,8,1\"\nScanBaudRateNo=5\n");
    Open();
    window->btnScan->click();
    ASSERT_TRUE(window->ModuleReady());
    module->Stop();

    window->btnScan->click();
    ASSERT_EQ(window->pnMsg->text(), "Module Not Find");
    EXPECT_FALSE(window->ModuleReady());
    window->btnClear->click();

    EXPECT_EQ(window->pnMsg->text(), "Start Scan Module!");
    EXPECT_EQ(window->LastClear(), WindowClearOutcome::NoModule);
    std::vector<std::string> payloads;
    for (const sim::ReceivedFrame& frame : module->Log()) payloads.push_back(frame.payload);
    EXPECT_EQ(payloads, (std::vector<std::string>{"S01", "V01", "G06"}));
    EXPECT_EQ(module->CustomerRegister(), "TELQUIN DEMO CUSTOMER 00000001  ");
    ExpectIdle();
}

TEST_F(WindowProcedureTest, ClearBeforeAnyScanAsksForAScan) {
    settings.Write("[General]\nLanguageFlag=ChineseBIG5\n");
    Open();
    // Puts up a different message first. The window already opens with the request to scan, so
    // without this line the check below would pass even if the click did nothing.
    window->SetCaption(Panel::Msg, Text(TextId::txtNotFound, LanguageIndex));
    window->btnClear->click();
    EXPECT_EQ(window->pnMsg->text(), "請先掃描模組!");
    EXPECT_EQ(window->shComm->BrushColor(), QColor(255, 0, 0));
    ExpectIdle();
}

}  // namespace
}  // namespace razidoziv::test
