// Every line a panel or button can show, in each language, fits without clipping and the
// message keeps clear of the indicator, with whatever fonts the machine has. With the faces
// the window was designed for (Liberation, Arial's metrics) the texts also fit at their
// designed sizes. The suite runs once more with DejaVu and the CJK face alone
// (tests/desktop/with-fonts).
#include <gtest/gtest.h>

#include <QFontInfo>
#include <QFontMetrics>
#include <QImage>
#include <string>
#include <vector>

#include "Look.h"
#include "WindowFixture.h"

namespace razidoziv::test {
namespace {

// The columns in which a panel's drawn caption has ink, found in the panel's pixels.
struct Ink {
    int left = -1;
    int right = -1;
    bool Found() const { return left >= 0; }
};

// The indicator is hidden while the panel is drawn, so only the caption's ink is found. The
// text area and one column either side are searched: the borders and bevels lie further out.
// The panel is drawn at the screen's scale; the columns found are the panel's own.
Ink DrawnInk(TPanel* panel) {
    const QImage image = panel->grab().toImage();
    const qreal ratio = image.devicePixelRatio();
    const auto device = [ratio](int at) { return static_cast<int>(at * ratio); };
    const QRect area = panel->TextArea();
    const QColor background = image.pixelColor(device(area.left()), device(area.top()));
    Ink ink;
    for (int x = device(area.left() - 1); x < device(area.right() + 2); ++x) {
        for (int y = device(area.top()); y < device(area.bottom() + 1); ++y) {
            if (ContrastRatio(image.pixelColor(x, y), background) < 1.5) continue;
            const int column = static_cast<int>(x / ratio);
            if (!ink.Found()) ink.left = column;
            ink.right = column;
            break;
        }
    }
    return ink;
}

bool DesignedFacesInstalled() {
    return QFontInfo(SansFont(16, true)).family() == QLatin1String("Liberation Sans") &&
           QFontInfo(SerifFont(16, true)).family() == QLatin1String("Liberation Serif");
}

class TextFitTest : public WindowTest, public ::testing::WithParamInterface<int> {
  protected:
    void SetUp() override {
        WindowTest::SetUp();
        Open();
        language = GetParam();
    }

    QString Line(const std::string& bytes) const { return Shown(bytes, language); }

    // Every line the message panel can show: the fixed ones and each port's.
    std::vector<std::string> MessageLines() const {
        std::vector<std::string> lines = {
            Text(TextId::txtScanFirst, language), ScanningLine(language),
            Text(TextId::txtNotFound, language), Text(TextId::txtClearOk, language),
            Text(TextId::txtClearError, language)};
        for (int port = 1; port <= 16; ++port) {
            lines.push_back(PortLine(language, port));
            lines.push_back(InfoOkLine(language, port));
            lines.push_back(InfoErrorLine(language, port));
        }
        return lines;
    }

    // Drawn, the line lies inside the panel's text area in full.
    void ExpectDrawnInside(TPanel* panel, const QString& line) const {
        panel->setText(line);
        const Ink ink = DrawnInk(panel);
        const QRect area = panel->TextArea();
        ASSERT_TRUE(ink.Found()) << line.toStdString();
        EXPECT_GE(ink.left, area.left()) << line.toStdString();
        EXPECT_LE(ink.right, area.right()) << line.toStdString();
        EXPECT_LE(QFontMetrics(panel->FittedFont()).horizontalAdvance(line),
                  panel->CaptionArea().width())
            << line.toStdString();
    }

    // At the panel's own size, the line fits without being drawn smaller.
    void ExpectFitsAtDesignedSize(TPanel* panel, const QString& line) const {
        const QFontMetrics metrics(panel->font());
        EXPECT_LE(metrics.horizontalAdvance(line), panel->TextArea().width()) << line.toStdString();
        EXPECT_LE(metrics.height(), panel->TextArea().height()) << line.toStdString();
        panel->setText(line);
        EXPECT_EQ(panel->FittedFont().pixelSize(), panel->font().pixelSize()) << line.toStdString();
    }

    std::vector<std::pair<TPanel*, QString>> ValueLines() const {
        return {{window->pnSerial, Line(SerialPlaceholder(language))},
                {window->pnSerial, Line(SerialLine(language, "MK200417"))},
                {window->pnSerial, Line(SerialLine(language, "88888888"))},
                {window->pnVersion, Line(VersionPlaceholder(language))},
                {window->pnVersion, Line(VersionLine(language, "03.20-01"))},
                {window->pnCustomer, Line(CustomerPlaceholder(language))},
                {window->pnCustomer, Line(CustomerLine(language, "telquin demo customer 0000001"))},
                {window->pnTELQUIN, Line(Text(TextId::txtCompany, language))}};
    }

    int language = 0;
};

TEST_P(TextFitTest, MessageKeepsClearOfTheIndicator) {
    window->shComm->hide();
    const int indicatorLeft = window->shComm->x();
    for (const std::string& bytes : MessageLines()) {
        const QString line = Line(bytes);
        ExpectDrawnInside(window->pnMsg, line);
        EXPECT_LT(DrawnInk(window->pnMsg).right, indicatorLeft - 1) << line.toStdString();
    }
}

// A line short enough stays centred in the whole panel, as designed.
TEST_P(TextFitTest, ShortMessageStaysCentredInTheWholePanel) {
    window->pnMsg->setText(Line(Text(TextId::txtScanFirst, language)));
    EXPECT_EQ(window->pnMsg->CaptionArea(), window->pnMsg->TextArea());
}

TEST_P(TextFitTest, ValueLinesAreDrawnInsideTheirPanels) {
    for (const auto& [panel, line] : ValueLines()) ExpectDrawnInside(panel, line);
}

TEST_P(TextFitTest, LinesFitAtTheirDesignedSizesInTheDesignedFaces) {
    if (!DesignedFacesInstalled()) GTEST_SKIP() << "Liberation Sans and Serif not installed";
    for (const auto& [panel, line] : ValueLines()) ExpectFitsAtDesignedSize(panel, line);
    for (const std::string& bytes : MessageLines()) {
        ExpectFitsAtDesignedSize(window->pnMsg, Line(bytes));
        EXPECT_EQ(window->pnMsg->CaptionArea(), window->pnMsg->TextArea()) << bytes;
    }
}

// A register of 30 wide capitals is drawn smaller, and still inside its panel.
TEST_P(TextFitTest, WideCustomerRegisterShrinksToFit) {
    for (const char* customer :
         {"TELQUIN DEMO CUSTOMER 00000001", "WWWWWWWWWWWWWWWWWWWWWWWWWWWWWW"}) {
        const QString line = Line(CustomerLine(language, customer));
        ExpectDrawnInside(window->pnCustomer, line);
        EXPECT_LT(window->pnCustomer->FittedFont().pixelSize(),
                  window->pnCustomer->font().pixelSize());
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
