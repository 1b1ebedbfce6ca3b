#include <gtest/gtest.h>

#include <QSettings>
#include <ostream>

#include "WindowFixture.h"

namespace razidoziv::test {
namespace {

// A language button and what it leaves behind.
struct SwitchCase {
    const char* name;
    // Finds the button in a window passed in later, since the table of cases exists before any
    // window does.
    QPushButton* (*button)(TfrmModule&);
    int index;
    const char* flag;
};

// Test names and failure reports show the case by its name.
void PrintTo(const SwitchCase& c, std::ostream* out) {
    *out << c.name;
}

class LanguageSwitchTest : public WindowTest, public ::testing::WithParamInterface<SwitchCase> {
  protected:
    // Reads the flag from the settings file through its own QSettings. A key without a group
    // belongs to the [General] section in INI format. A missing key gives an empty string, which
    // matches none of the expected flags.
    std::string StoredFlag() const {
        QSettings stored(QString::fromStdString(settings.file().string()), QSettings::IniFormat);
        return stored.value("LanguageFlag").toString().toStdString();
    }
};

TEST_P(LanguageSwitchTest, StoresFlagReappliesTextsKeepsIndicatorAndReadiness) {
    const SwitchCase& c = GetParam();
    // Start in another language than the one switched to.
    PlugModule(3);
    const std::string place = "ScanCommNo=3\nScanBaudRate=\"19200,e,8,1\"\nScanBaudRateNo=5\n";
    settings.Write(c.index == LanguageChineseGB ? "[General]\nLanguageFlag=ChineseBIG5\n" + place
                                                : "[General]\nLanguageFlag=ChineseGB\n" + place);
    Open();
    window->btnScan->click();
    ASSERT_TRUE(window->ModuleReady());

    c.button(*window)->click();

    EXPECT_EQ(LanguageIndex, c.index);
    EXPECT_EQ(LanguageName, c.flag);
    EXPECT_EQ(StoredFlag(), c.flag);
    EXPECT_EQ(window->windowTitle(), Shown(TextId::txtTitle, c.index));
    EXPECT_EQ(window->pnMsg->text(), Shown(TextId::txtScanFirst, c.index));
    EXPECT_EQ(window->pnSerial->text(), Shown(SerialPlaceholder(c.index), c.index));
    EXPECT_EQ(window->pnVersion->text(), Shown(VersionPlaceholder(c.index), c.index));
    EXPECT_EQ(window->pnCustomer->text(), Shown(CustomerPlaceholder(c.index), c.index));
    EXPECT_EQ(window->pnTELQUIN->text(), Shown(TextId::txtCompany, c.index));
    EXPECT_EQ(window->btnScan->text(), Shown(TextId::txtScanModule, c.index));
    EXPECT_EQ(window->btnClear->text(), Shown(TextId::txtClearRegister, c.index));
    EXPECT_EQ(window->btnExit->text(), Shown(TextId::txtExit, c.index));
    EXPECT_EQ(window->btnEng->text(), "English");
    EXPECT_EQ(window->shComm->BrushColor(), QColor(255, 255, 0));
    EXPECT_TRUE(window->ModuleReady());
    EXPECT_EQ(ScannedSerial(window->Scanned()), "MK200417");
}

const SwitchCase Switches[] = {
    {"English", [](TfrmModule& f) { return f.btnEng; }, LanguageEnglish, "English"},
    {"Simplified", [](TfrmModule& f) { return f.btnGB; }, LanguageChineseGB, "ChineseGB"},
    {"Traditional", [](TfrmModule& f) { return f.btnBIG5; }, LanguageChineseBIG5, "ChineseBIG5"},
};

INSTANTIATE_TEST_SUITE_P(Buttons, LanguageSwitchTest, ::testing::ValuesIn(Switches),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(WindowTest, SwitchKeepsTheStoredScanPlace) {
    // The quotes around the baud rate matter: QSettings would read an unquoted value with commas
    // as a list of strings.
    settings.Write("[General]\nScanCommNo=4\nScanBaudRate=\"38400,e,8,1\"\nScanBaudRateNo=7\n");
    Open();
    window->btnGB->click();
    // Resets the settings in memory so that LoadSettings has to bring the values back from the
    // file. Otherwise the values loaded by Open could satisfy the checks below.
    ResetSettingsState();
    LoadSettings();
    EXPECT_EQ(ScanSettings.commNo, 4);
    EXPECT_EQ(ScanSettings.baudRate, "38400,e,8,1");
    EXPECT_EQ(ScanSettings.baudRateNo, 7);
    EXPECT_EQ(LanguageIndex, LanguageChineseGB);
}

}  // namespace
}  // namespace razidoziv::test
