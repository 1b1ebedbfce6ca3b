#include <gtest/gtest.h>

#include <QGlyphRun>
#include <QTextLayout>

#include "Look.h"
#include "WindowFixture.h"

namespace razidoziv {
namespace {

TEST(LookTest, PanelTextsReadWithContrastOfAtLeastFourAndAHalf) {
    EXPECT_GE(ContrastRatio(PanelTextWhite(), ActiveCaptionColour()), 4.5);
    EXPECT_GE(ContrastRatio(PanelTextYellow(), HighlightColour()), 4.5);
    EXPECT_GE(ContrastRatio(PanelTextWhite(), PurpleColour()), 4.5);
}

TEST(LookTest, ContrastRatioMatchesKnownValues) {
    EXPECT_NEAR(ContrastRatio(Qt::black, Qt::white), 21.0, 1e-9);
    EXPECT_NEAR(ContrastRatio(Qt::white, Qt::white), 1.0, 1e-9);
    EXPECT_NEAR(ContrastRatio(QColor(0x80, 0x00, 0x80), Qt::white), 9.42, 0.01);
}

TEST(LookTest, IndicatorAndCompanyColoursArePure) {
    EXPECT_EQ(IndicatorRed(), QColor(255, 0, 0));
    EXPECT_EQ(IndicatorYellow(), QColor(255, 255, 0));
    EXPECT_EQ(PurpleColour(), QColor(128, 0, 128));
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

using test::WindowTest;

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

}  // namespace
}  // namespace razidoziv
