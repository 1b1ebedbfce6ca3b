#include <gtest/gtest.h>

#include <QFontMetrics>
#include <string>
#include <utility>
#include <vector>

#include "WindowFixture.h"

namespace razidoziv::test {
namespace {

// Every line a panel or button can show, in each language, fits without clipping.
class TextFitTest : public WindowTest, public ::testing::WithParamInterface<int> {
  protected:
    void SetUp() override {
        WindowTest::SetUp();
        Open();
        language = GetParam();
    }

    QString Line(const std::string& bytes) const { return Shown(bytes, language); }

    // Texts of the program fit in the panel's own font.
    void ExpectFits(TPanel* panel, const QString& line) const {
        const QFontMetrics metrics(panel->font());
        const QRect area = panel->TextArea();
        EXPECT_LE(metrics.horizontalAdvance(line), area.width()) << line.toStdString();
        EXPECT_LE(metrics.height(), area.height()) << line.toStdString();
        panel->setText(line);
        EXPECT_EQ(panel->FittedFont().pixelSize(), panel->font().pixelSize()) << line.toStdString();
    }

    int language = 0;
};

TEST_P(TextFitTest, MessageLinesFitBesideTheIndicator) {
    const std::vector<std::string> lines = {Text(TextId::txtScanFirst, language),
                                            ScanningLine(language),
                                            PortLine(language, 16),
                                            InfoOkLine(language, 16),
                                            InfoErrorLine(language, 16),
                                            Text(TextId::txtNotFound, language),
                                            Text(TextId::txtClearOk, language),
                                            Text(TextId::txtClearError, language)};
    const QFontMetrics metrics(window->pnMsg->font());
    const QRect area = window->pnMsg->TextArea();
    const int indicatorLeft = window->shComm->x();
    for (const std::string& bytes : lines) {
        const QString line = Line(bytes);
        ExpectFits(window->pnMsg, line);
        // Centred, the line ends before the indicator begins.
        const int right = area.center().x() + (metrics.horizontalAdvance(line) + 1) / 2;
        EXPECT_LT(right, indicatorLeft) << line.toStdString();
    }
}

TEST_P(TextFitTest, ValueLinesFitTheirPanels) {
    ExpectFits(window->pnSerial, Line(SerialPlaceholder(language)));
    ExpectFits(window->pnSerial, Line(SerialLine(language, "MK200417")));
    ExpectFits(window->pnSerial, Line(SerialLine(language, "88888888")));
    ExpectFits(window->pnVersion, Line(VersionPlaceholder(language)));
    ExpectFits(window->pnVersion, Line(VersionLine(language, "03.20-01")));
    ExpectFits(window->pnCustomer, Line(CustomerPlaceholder(language)));
    ExpectFits(window->pnCustomer, Line(CustomerLine(language, "telquin demo customer 0000001")));
    ExpectFits(window->pnTELQUIN, Line(Text(TextId::txtCompany, language)));
}

// A register of 30 wide capitals is drawn smaller, and still fits.
TEST_P(TextFitTest, WideCustomerRegisterShrinksToFit) {
    for (const char* customer :
         {"TELQUIN DEMO CUSTOMER 00000001", "WWWWWWWWWWWWWWWWWWWWWWWWWWWWWW"}) {
        const QString line = Line(CustomerLine(language, customer));
        window->pnCustomer->setText(line);
        const QFont fitted = window->pnCustomer->FittedFont();
        EXPECT_LT(fitted.pixelSize(), window->pnCustomer->font().pixelSize());
        EXPECT_LE(QFontMetrics(fitted).horizontalAdvance(line),
                  window->pnCustomer->TextArea().width())
            << line.toStdString();
    }
}

TEST_P(TextFitTest, ButtonCaptionsAndPicturesFit) {
    window->btnEng->click();
    if (language == LanguageChineseGB) window->btnGB->click();
    if (language == LanguageChineseBIG5) window->btnBIG5->click();
    for (QPushButton* button : {window->btnScan, window->btnClear, window->btnExit, window->btnEng,
                                window->btnGB, window->btnBIG5}) {
        EXPECT_LE(button->sizeHint().width(), button->width()) << button->text().toStdString();
        const QFontMetrics metrics(button->font());
        EXPECT_LE(metrics.height(), button->height()) << button->text().toStdString();
    }
}

std::string LanguageCaseName(const ::testing::TestParamInfo<int>& info) {
    static const char* const names[] = {"English", "Simplified", "Traditional"};
    return names[info.param];
}

INSTANTIATE_TEST_SUITE_P(Languages, TextFitTest,
                         ::testing::Values(LanguageEnglish, LanguageChineseGB, LanguageChineseBIG5),
                         LanguageCaseName);

}  // namespace
}  // namespace razidoziv::test
