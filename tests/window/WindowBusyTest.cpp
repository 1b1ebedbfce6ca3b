#include <gtest/gtest.h>

#include <QCursor>
#include <QGuiApplication>
#include <QTest>

#include "Look.h"
#include "WindowFixture.h"

namespace razidoziv::test {
namespace {

const QColor Red(255, 0, 0);
const QColor Yellow(255, 255, 0);

TEST_F(WindowTest, BlinkAlternatesFromRedAndKeepsItsPhaseAcrossBusyPeriods) {
    Open();
    window->SetIndicator(IndicatorColour::Yellow);
    window->SetBusy(true);
    EXPECT_TRUE(window->tmrBusy->isActive());
    EXPECT_FALSE(window->isEnabled());
    // The program's first tick paints red, whatever colour the indicator had.
    window->tmrBusyTimer();
    EXPECT_EQ(window->shComm->BrushColor(), Red);
    EXPECT_EQ(window->tmrBusy->tag, 1);
    window->tmrBusyTimer();
    EXPECT_EQ(window->shComm->BrushColor(), Yellow);
    EXPECT_EQ(window->tmrBusy->tag, 0);
    window->tmrBusyTimer();
    EXPECT_EQ(window->shComm->BrushColor(), Red);
    window->SetBusy(false);
    EXPECT_FALSE(window->tmrBusy->isActive());
    EXPECT_TRUE(window->isEnabled());
    // The next busy period goes on from the phase the last one ended in.
    window->SetIndicator(IndicatorColour::Red);
    window->SetBusy(true);
    window->tmrBusyTimer();
    EXPECT_EQ(window->shComm->BrushColor(), Yellow);
    window->SetBusy(false);
}

TEST_F(WindowTest, TimerBlinksWhileTheWindowIsDisabled) {
    Open();
    window->SetBusy(true);
    // Ticks come every 200 ms; a red and then a yellow show up in well under two seconds.
    EXPECT_TRUE(QTest::qWaitFor([&] { return window->shComm->BrushColor() == Red; }, 2000));
    EXPECT_TRUE(QTest::qWaitFor([&] { return window->shComm->BrushColor() == Yellow; }, 2000));
    EXPECT_FALSE(window->isEnabled());
    window->SetBusy(false);
}

TEST_F(WindowTest, DisabledWindowKeepsPanelColoursAndTakesNoClicks) {
    Open();
    window->SetBusy(true);
    EXPECT_FALSE(window->btnGB->isEnabled());
    QTest::mouseClick(window->btnGB, Qt::LeftButton);
    EXPECT_EQ(LanguageIndex, LanguageEnglish);
    // What the operator watches stays in its colours.
    const QImage shot = window->grab().toImage();
    const QPoint inMsg = window->pnMsg->geometry().topLeft() + QPoint(20, 20);
    const QPoint inSerial = window->pnSerial->geometry().topLeft() + QPoint(5, 5);
    EXPECT_EQ(shot.pixelColor(inMsg), ActiveCaptionColour());
    EXPECT_EQ(shot.pixelColor(inSerial), HighlightColour());
    window->SetBusy(false);
    EXPECT_TRUE(window->btnGB->isEnabled());
}

TEST_F(WindowTest, FocusComesBackAfterBusy) {
    Open();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    window->btnClear->setFocus();
    window->SetWindowEnabled(false);
    window->SetWindowEnabled(true);
    EXPECT_EQ(window->focusWidget(), window->btnClear);
}

TEST_F(WindowTest, HourglassOnAndBackOnce) {
    Open();
    window->SetHourglass(true);
    window->SetHourglass(true);
    ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
    window->SetHourglass(false);
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

TEST_F(WindowTest, CloseRequestIsRefusedExitCloses) {
    Open();
    EXPECT_FALSE(window->close());
    EXPECT_TRUE(window->isVisible());
    window->btnExit->click();
    EXPECT_FALSE(window->isVisible());
}

// While a procedure runs nothing closes the window, not even Exit.
void TryToCloseDuringProcedure(ModuleView&) {
    frmModule->btnExitClick();
    frmModule->close();
}

TEST_F(WindowTest, NothingClosesTheWindowWhileAProcedureRuns) {
    Open();
    ASSERT_EQ(frmModule, window.get());
    window->RunProcedure(TryToCloseDuringProcedure);
    EXPECT_TRUE(window->isVisible());
    EXPECT_FALSE(window->ProcedureRunning());
    // The refused Exit is not remembered: a close request afterwards is refused as ever.
    EXPECT_FALSE(window->close());
    EXPECT_TRUE(window->isVisible());
}

}  // namespace
}  // namespace razidoziv::test
