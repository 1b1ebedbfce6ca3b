#include <gtest/gtest.h>

#include <QApplication>
#include <QGlyphRun>
#include <QHelpEvent>
#include <QImage>
#include <QProxyStyle>
#include <QStyleFactory>
#include <QTest>
#include <QTextLayout>
#include <QToolTip>

#include "Look.h"
#include "WindowFixture.h"

namespace razidoziv {
namespace {

using test::WindowTest;

// Ratios as WCAG 2 publishes them: the extremes, and the grey that just passes the 4.5:1 rule
// on white beside the one that just fails it.
TEST(LookTest, ContrastRatioFollowsTheWcagDefinition) {
    EXPECT_NEAR(ContrastRatio(Qt::black, Qt::white), 21.0, 1e-9);
    EXPECT_NEAR(ContrastRatio(Qt::white, Qt::black), 21.0, 1e-9);
    EXPECT_NEAR(ContrastRatio(Qt::white, Qt::white), 1.0, 1e-9);
    EXPECT_NEAR(ContrastRatio(QColor(0x76, 0x76, 0x76), Qt::white), 4.54, 0.01);
    EXPECT_NEAR(ContrastRatio(QColor(0x77, 0x77, 0x77), Qt::white), 4.48, 0.01);
    EXPECT_NEAR(ContrastRatio(QColor(0xFF, 0x00, 0x00), Qt::white), 4.00, 0.01);
}

// The text colour as drawn: of the pixels in the text area, the one furthest from the
// background (the core of a stroke, where antialiasing does not reach).
QColor DrawnTextColour(const QImage& image, const QRect& area, const QColor& background) {
    QColor text = background;
    double best = 1.0;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            const QColor pixel = image.pixelColor(x, y);
            const double ratio = ContrastRatio(pixel, background);
            if (ratio > best) {
                best = ratio;
                text = pixel;
            }
        }
    }
    return text;
}

// Every panel's text, as the window draws it, reads with the 4.5:1 contrast WCAG asks of
// normal text, measured between the drawn pixels.
TEST_F(WindowTest, DrawnPanelTextsMeetTheContrastRule) {
    Open();
    for (TPanel* panel : Panels()) {
        const QImage image = panel->grab().toImage();
        const QRect area = panel->TextArea();
        const QColor background = image.pixelColor(area.topLeft());
        const QColor text = DrawnTextColour(image, area, background);
        EXPECT_GE(ContrastRatio(text, background), 4.5)
            << panel->text().toStdString() << ": " << text.name().toStdString() << " on "
            << background.name().toStdString();
    }
}

// Laid out in the font with its fallbacks, no character of the text falls to the empty glyph.
bool EveryCharacterHasAGlyph(const QFont& font, const QString& text) {
    QTextLayout layout(text, font);
    layout.beginLayout();
    layout.createLine();
    layout.endLayout();
    const QList<QGlyphRun> runs = layout.glyphRuns();
    for (const QGlyphRun& run : runs) {
        for (const quint32 glyph : run.glyphIndexes()) {
            if (glyph == 0) return false;
        }
    }
    return !runs.isEmpty();
}

TEST_F(WindowTest, ChineseTextsHaveGlyphsInEveryFont) {
    Open();
    const QString simplified = Shown(TextId::txtInfoError, LanguageChineseGB);
    const QString traditional = Shown(TextId::txtInfoError, LanguageChineseBIG5);
    for (TPanel* panel : {window->pnMsg, window->pnSerial, window->pnCustomer, window->pnTELQUIN}) {
        EXPECT_TRUE(EveryCharacterHasAGlyph(panel->font(), simplified));
        EXPECT_TRUE(EveryCharacterHasAGlyph(panel->font(), traditional));
    }
    for (QPushButton* button : {window->btnScan, window->btnClear, window->btnExit}) {
        EXPECT_TRUE(EveryCharacterHasAGlyph(button->font(), simplified));
        EXPECT_TRUE(EveryCharacterHasAGlyph(button->font(), traditional));
    }
}

// The tooltip Qt is showing, if any.
QWidget* ShownTooltip() {
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (widget->inherits("QTipLabel") && widget->isVisible()) return widget;
    }
    return nullptr;
}

// A style that colours the tooltips it polishes after its theme, pale grey on white, as
// Windows' own style does under Wine.
class ThemedTooltipStyle : public QProxyStyle {
  public:
    ThemedTooltipStyle() : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion"))) {}
    void polish(QWidget* widget) override {
        QProxyStyle::polish(widget);
        if (!widget->inherits("QTipLabel")) return;
        QPalette themed;
        themed.setColor(QPalette::All, QPalette::ToolTipBase, Qt::white);
        themed.setColor(QPalette::All, QPalette::ToolTipText, QColor(0xC0, 0xC0, 0xC0));
        widget->setPalette(themed);
    }
};

class HintLookTest : public WindowTest {
  protected:
    void SetUp() override {
        WindowTest::SetUp();
        desktopStyle_ = QApplication::style()->name();
        desktopPalette_ = QToolTip::palette();
        desktopFont_ = QToolTip::font();
        QApplication::setStyle(new ThemedTooltipStyle);
        QPalette paleGrey = desktopPalette_;
        paleGrey.setColor(QPalette::ToolTipBase, Qt::white);
        paleGrey.setColor(QPalette::ToolTipText, QColor(0xC0, 0xC0, 0xC0));
        QToolTip::setPalette(paleGrey);
        QToolTip::setFont(QFont(QStringLiteral("No Such Face"), 9));
    }
    void TearDown() override {
        QToolTip::hideText();
        QApplication::setStyle(desktopStyle_);
        QToolTip::setPalette(desktopPalette_);
        QToolTip::setFont(desktopFont_);
        WindowTest::TearDown();
    }

    // The hint as drawn reads black on pale yellow.
    static void ExpectReadable(QWidget* tip) {
        ASSERT_NE(tip, nullptr);
        const QImage image = tip->grab().toImage();
        const QColor background = image.pixelColor(2, 2);
        EXPECT_EQ(background.name().toStdString(), HintBackground().name().toStdString());
        const QColor text = DrawnTextColour(image, tip->rect().adjusted(2, 2, -2, -2), background);
        EXPECT_GE(ContrastRatio(text, background), 4.5) << text.name().toStdString();
    }

  private:
    QString desktopStyle_;
    QPalette desktopPalette_;
    QFont desktopFont_;
};

const char PassedOverHint[] = "Ports passed over:\nCOM2 (/dev/null): not a serial device";

// The hint shows in the window's own face, which draws the Chinese texts, and colours, whatever
// the desktop's tooltip font and colours and whatever the style does to a tooltip.
TEST_F(HintLookTest, HintUnderThePointerReadsInTheWindowsLook) {
    Open();
    EXPECT_EQ(QToolTip::font().families().join(", ").toStdString(),
              HintFont().families().join(", ").toStdString());
    for (const int language : {LanguageChineseGB, LanguageChineseBIG5}) {
        EXPECT_TRUE(
            EveryCharacterHasAGlyph(QToolTip::font(), Shown(TextId::txtInfoError, language)));
    }
    window->SetMsgHint(PassedOverHint);
    const QPoint at(5, 5);
    QHelpEvent hover(QEvent::ToolTip, at, window->pnMsg->mapToGlobal(at));
    QApplication::sendEvent(window->pnMsg, &hover);
    ExpectReadable(ShownTooltip());
}

TEST_F(HintLookTest, HintReachedByTheKeyboardReadsInTheWindowsLook) {
    Open();
    window->SetMsgHint(PassedOverHint);
    window->activateWindow();
    window->pnMsg->setFocus();
    QWidget* tip = nullptr;
    for (int waited = 0; waited < 3000 && !tip; waited += 20) {
        QTest::qWait(20);
        tip = ShownTooltip();
    }
    ExpectReadable(tip);
}

}  // namespace
}  // namespace razidoziv
