#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>
#include <algorithm>
#include <filesystem>
#include <ostream>
#include <vector>

#include "Look.h"
#include "WindowFixture.h"

namespace razidoziv::test {
namespace {

TEST_F(WindowTest, StartWithoutSettingsIsEnglishAndRed) {
    Open();
    EXPECT_EQ(window->windowTitle(), "TELQUIN MARLOK-F Module Clear V3.20-01");
    EXPECT_EQ(window->pnTELQUIN->text(), "TELQUIN Technology Corp.   www.telquin.com");
    EXPECT_EQ(window->pnMsg->text(), "Start Scan Module!");
    EXPECT_EQ(window->pnSerial->text(), "S/N : ________");
    EXPECT_EQ(window->pnVersion->text(), "VER : __.__-__");
    EXPECT_EQ(window->pnCustomer->text(), "Customer : ******************************");
    EXPECT_EQ(window->btnScan->text(), "Scan Module");
    EXPECT_EQ(window->btnClear->text(), "Clear Customer Register");
    EXPECT_EQ(window->btnExit->text(), "Exit");
    EXPECT_EQ(window->btnEng->text(), "English");
    EXPECT_TRUE(window->btnGB->text().isEmpty());
    EXPECT_TRUE(window->btnBIG5->text().isEmpty());
    EXPECT_EQ(window->shComm->BrushColor(), QColor(255, 0, 0));
    EXPECT_FALSE(window->ModuleReady());
    EXPECT_FALSE(window->tmrBusy->isActive());
    EXPECT_EQ(window->tmrBusy->interval(), 200);
    EXPECT_EQ(window->tmrBusy->tag, 0);
    EXPECT_TRUE(window->isEnabled());
    // Starting creates no settings.
    EXPECT_FALSE(std::filesystem::exists(settings.path() / "TELQUIN"));
}

TEST_F(WindowTest, StartWithTraditionalChineseShowsItEverywhere) {
    settings.Write("[General]\nLanguageFlag=ChineseBIG5\n");
    Open();
    EXPECT_EQ(LanguageIndex, LanguageChineseBIG5);
    EXPECT_EQ(window->windowTitle(), "TELQUIN MARLOK-F 加密轉換模組清除程式 V3.20-01");
    EXPECT_EQ(window->pnTELQUIN->text(), "TELQUIN股份有限公司   www.telquin.com");
    EXPECT_EQ(window->pnMsg->text(), "請先掃描模組!");
    EXPECT_EQ(window->pnSerial->text(), "序號 : ________");
    EXPECT_EQ(window->pnVersion->text(), "版本 : __.__-__");
    EXPECT_EQ(window->pnCustomer->text(), "註冊單位 : ******************************");
    EXPECT_EQ(window->btnScan->text(), "掃描模組");
    EXPECT_EQ(window->btnClear->text(), "清除註冊單位");
    EXPECT_EQ(window->btnExit->text(), "結束");
    EXPECT_EQ(window->btnEng->text(), "English");
}

TEST_F(WindowTest, WrongCaseLanguageStartsInEnglish) {
    settings.Write("[General]\nLanguageFlag=chinesegb\n");
    Open();
    EXPECT_EQ(window->pnMsg->text(), "Start Scan Module!");
    // The name keeps the text read from the settings even though it selects no language. The
    // comparison is case-sensitive: chinesegb is not ChineseGB, so the English texts are used.
    EXPECT_EQ(LanguageName, "chinesegb");
}

TEST_F(WindowTest, FixedSizeWithoutCloseOrMaximiseCentred) {
    Open();
    EXPECT_EQ(window->size(), QSize(360, 321));
    // Equal minimum and maximum sizes are what keep the user from resizing the window.
    EXPECT_EQ(window->minimumSize(), QSize(360, 321));
    EXPECT_EQ(window->maximumSize(), QSize(360, 321));
    const Qt::WindowFlags flags = window->windowFlags();
    // With this hint Qt drops its default title bar controls, so just the buttons asked for by
    // further flags appear. That is why the missing maximise and close flags are checked as well.
    EXPECT_TRUE(flags & Qt::CustomizeWindowHint);
    EXPECT_TRUE(flags & Qt::WindowMinimizeButtonHint);
    EXPECT_FALSE(flags & Qt::WindowMaximizeButtonHint);
    EXPECT_FALSE(flags & Qt::WindowCloseButtonHint);
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    // Centre points are rounded to whole pixels, so a window may be one pixel off. The Manhattan
    // length adds both axes, which allows that one pixel in a single direction, not in both.
    EXPECT_LE((window->geometry().center() - screen.center()).manhattanLength(), 1);
}

// Where each control stands, in client pixels.
struct PlaceCase {
    const char* name;
    // Gets the control from the window of the running test; the table is built before any window
    // exists.
    QWidget* (*control)(TfrmModule&);
    // Measured from the corner of the control's parent, as QWidget::geometry() reports it. For
    // shComm, which lies in pnMsg, 310, 8 means 318, 12 in the window, because pnMsg itself stands
    // at 8, 4.
    QRect geometry;
};

// Test names and failure reports show the case by its name.
void PrintTo(const PlaceCase& c, std::ostream* out) {
    *out << c.name;
}

class WindowLayoutTest : public WindowTest, public ::testing::WithParamInterface<PlaceCase> {};

TEST_P(WindowLayoutTest, ControlStandsWhereDesigned) {
    Open();
    const PlaceCase& c = GetParam();
    EXPECT_EQ(c.control(*window)->geometry(), c.geometry);
}

// Uses the control's name twice: as text for the test name and as the member to read from the
// form. A misspelt control therefore fails to compile. The lambda captures nothing, which lets it
// convert to the plain function pointer in PlaceCase.
#define PLACE(control, left, top, width, height)                                                   \
    PlaceCase {                                                                                    \
#control, [](TfrmModule & form) -> QWidget* { return form.control; }, QRect(left, top,     \
                                                                                    width, height) \
    }

// Each row gives left, top, width and height, and some edges line up across rows. pnMsg ends at 8
// + 345 = 353, and pnVersion ends there too with 184 + 169, so moving one control may mean
// adjusting others.
const PlaceCase Places[] = {
    PLACE(pnMsg, 8, 4, 345, 40),      PLACE(shComm, 310, 8, 23, 20),
    PLACE(pnSerial, 8, 48, 169, 28),  PLACE(pnVersion, 184, 48, 169, 28),
    PLACE(btnScan, 8, 78, 345, 51),   PLACE(pnCustomer, 8, 136, 345, 28),
    PLACE(btnClear, 8, 168, 345, 57), PLACE(btnEng, 7, 232, 114, 24),
    PLACE(btnGB, 124, 232, 111, 24),  PLACE(btnBIG5, 240, 232, 114, 24),
    PLACE(btnExit, 8, 264, 345, 33),  PLACE(pnTELQUIN, 0, 301, 360, 21),
};

INSTANTIATE_TEST_SUITE_P(Controls, WindowLayoutTest, ::testing::ValuesIn(Places),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(WindowTest, IndicatorLiesInsideTheMessagePanel) {
    Open();
    // The parent matters for the layout table as well, since the position of shComm is relative to
    // this panel.
    EXPECT_EQ(window->shComm->parentWidget(), window->pnMsg);
}

TEST_F(WindowTest, PanelsAndPicturesLookAsDesigned) {
    Open();
    EXPECT_EQ(window->pnMsg->Color(), ActiveCaptionColour());
    EXPECT_EQ(window->pnMsg->TextColor(), QColor(Qt::white));
    for (TPanel* panel : {window->pnSerial, window->pnVersion, window->pnCustomer}) {
        EXPECT_EQ(panel->Color(), HighlightColour());
        EXPECT_EQ(panel->TextColor(), QColor(Qt::yellow));
    }
    EXPECT_EQ(window->pnTELQUIN->Color(), QColor(0x80, 0x00, 0x80));
    EXPECT_EQ(window->pnTELQUIN->TextColor(), QColor(Qt::white));
    // Font sizes are compared in pixels, which do not change with the screen's resolution as point
    // sizes do.
    EXPECT_EQ(window->pnMsg->font().pixelSize(), 16);
    EXPECT_TRUE(window->pnMsg->font().bold());
    EXPECT_EQ(window->btnScan->font().pixelSize(), 19);
    EXPECT_EQ(window->btnEng->font().pixelSize(), 13);
    EXPECT_FALSE(window->btnEng->font().bold());
    // Names the Active group because a palette holds separate colours for active, inactive and
    // disabled widgets.
    EXPECT_EQ(window->btnEng->palette().color(QPalette::Active, QPalette::ButtonText),
              QColor(255, 0, 0));
    EXPECT_EQ(window->pnTELQUIN->font().pixelSize(), 11);
    EXPECT_EQ(window->btnScan->iconSize(), QSize(16, 16));
    EXPECT_EQ(window->btnClear->iconSize(), QSize(32, 32));
    EXPECT_EQ(window->btnGB->iconSize(), QSize(34, 16));
    for (QPushButton* button :
         {window->btnScan, window->btnClear, window->btnExit, window->btnGB, window->btnBIG5}) {
        EXPECT_FALSE(button->icon().isNull()) << button->text().toStdString();
    }
    // Without a caption, these two buttons need an accessible name for screen readers, and the
    // names must differ to tell the buttons apart.
    EXPECT_FALSE(window->btnGB->accessibleName().isEmpty());
    EXPECT_FALSE(window->btnBIG5->accessibleName().isEmpty());
    EXPECT_NE(window->btnGB->accessibleName(), window->btnBIG5->accessibleName());
    EXPECT_FALSE(window->windowIcon().isNull());
    // The program's icon at the three sizes the desktop asks for; btnClear's pictures at two.
    const auto widths = [](const QIcon& icon) {
        std::vector<int> sizes;
        for (const QSize& size : icon.availableSizes()) sizes.push_back(size.width());
        // Sorted so that the comparison does not depend on the order in which QIcon lists its
        // sizes.
        std::sort(sizes.begin(), sizes.end());
        return sizes;
    };
    EXPECT_EQ(widths(window->windowIcon()), (std::vector<int>{16, 32, 64}));
    EXPECT_EQ(widths(window->btnClear->icon()), (std::vector<int>{32, 64}));
}

TEST_F(WindowTest, TabGoesScanClearExitThenTheLanguages) {
    Open();
    std::vector<QWidget*> order;
    QWidget* widget = window->btnScan;
    do {
        // The focus chain also contains widgets that Tab skips, such as the window itself, so just
        // those that accept Tab focus are collected. The chain is circular, and the loop ends when
        // it is back at btnScan. Its condition is tested last because the walk starts on that same
        // widget.
        if (widget->focusPolicy() & Qt::TabFocus) order.push_back(widget);
        widget = widget->nextInFocusChain();
    } while (widget != window->btnScan);
    const std::vector<QWidget*> expected = {window->btnScan, window->btnClear, window->btnExit,
                                            window->btnEng,  window->btnGB,    window->btnBIG5};
    EXPECT_EQ(order, expected);
}

TEST_F(WindowTest, EnterPressesScan) {
    Open();
    window->activateWindow();
    // Keyboard focus depends on the window being active, which the window system may grant with a
    // delay.
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    EXPECT_EQ(window->focusWidget(), window->btnScan);
    EXPECT_TRUE(window->btnScan->isDefault());
    // The spy has to exist before the key is pressed, as it records just the signals sent after
    // its creation.
    QSignalSpy pressed(window->btnScan, &QPushButton::clicked);
    // The key goes straight to btnScan, and a default QPushButton answers Return with a click. The
    // scan runs within this call, so its result is on the panel when the call returns.
    QTest::keyClick(window->btnScan, Qt::Key_Return);
    EXPECT_EQ(pressed.count(), 1);
    // No module anywhere: the scan ran and found nothing.
    EXPECT_EQ(window->pnMsg->text(), "Module Not Find");
}

}  // namespace
}  // namespace razidoziv::test
