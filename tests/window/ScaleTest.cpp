// The window on a scaled screen: pictures drawn for twice their size, and panel borders of one
// width on every side. The suite runs these at the scale QT_SCALE_FACTOR gives: 1 with the
// other window tests, and 1.25, 1.5 and 2 on their own.
#include <gtest/gtest.h>

#include <QIcon>
#include <QImage>
#include <QImageReader>

#include "WindowFixture.h"

namespace razidoziv::test {
namespace {

QImage Resource(const char* name) {
    QImageReader reader(QStringLiteral(":/pictures/") + QLatin1String(name), "png");
    return reader.read().convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

// At twice the size the picture's pixels are the ones drawn for twice the size, not the small
// picture enlarged.
TEST_F(WindowTest, ButtonPicturesComeDrawnForTwiceTheirSize) {
    Open();
    struct Case {
        QPushButton* button;
        const char* twice;
    };
    for (const Case& c :
         {Case{window->btnScan, "magnifier@2x.png"}, Case{window->btnClear, "module-64.png"},
          Case{window->btnGB, "simplified@2x.png"}, Case{window->btnBIG5, "traditional@2x.png"}}) {
        const QImage expected = Resource(c.twice);
        ASSERT_FALSE(expected.isNull()) << c.twice;
        const QImage drawn = c.button->icon()
                                 .pixmap(c.button->iconSize(), 2.0)
                                 .toImage()
                                 .convertToFormat(QImage::Format_ARGB32_Premultiplied);
        EXPECT_EQ(drawn.size(), expected.size()) << c.twice;
        EXPECT_TRUE(drawn == expected) << c.twice;
    }
}

// How many device pixels of the border colour run in from the edge, along the middle of
// the side.
int BorderRun(const QImage& image, QPoint from, QPoint step) {
    int run = 0;
    for (QPoint p = from; image.rect().contains(p) && image.pixelColor(p) == Qt::black; p += step) {
        ++run;
    }
    return run;
}

TEST_F(WindowTest, PanelBordersAreEvenAtTheScreensScale) {
    Open();
    for (TPanel* panel : Panels()) {
        const QImage image = panel->grab().toImage();
        const int w = image.width();
        const int h = image.height();
        const int left = BorderRun(image, {0, h / 2}, {1, 0});
        const int right = BorderRun(image, {w - 1, h / 2}, {-1, 0});
        const int top = BorderRun(image, {w / 4, 0}, {0, 1});
        const int bottom = BorderRun(image, {w / 4, h - 1}, {0, -1});
        EXPECT_GE(left, 1) << panel->text().toStdString();
        EXPECT_EQ(right, left) << panel->text().toStdString();
        EXPECT_EQ(top, left) << panel->text().toStdString();
        EXPECT_EQ(bottom, left) << panel->text().toStdString();
        EXPECT_EQ(left, std::max(1, qRound(panel->devicePixelRatioF())));
    }
}

}  // namespace
}  // namespace razidoziv::test
