#include <gtest/gtest.h>

#include <QGlyphRun>
#include <QImage>
#include <QTextLayout>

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
    for (TPanel* panel : {window->pnMsg, window->pnSerial, window->pnVersion, window->pnCustomer,
                          window->pnTELQUIN}) {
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

}  // namespace
}  // namespace razidoziv
