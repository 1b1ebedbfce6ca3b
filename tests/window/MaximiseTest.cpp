// The window keeps its designed size against every way of asking it to grow. Run on the
// platform QT_QPA_PLATFORM names: offscreen with the other window tests, and on Xvfb and a
// headless Weston through tests/desktop/on-desktop.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QTest>
#include <QWindow>

#include "WindowFixture.h"

namespace razidoziv::test {
namespace {

struct GrowCase {
    const char* name;
    void (*ask)(TfrmModule&);
};

void PrintTo(const GrowCase& c, std::ostream* out) {
    *out << c.name;
}

class MaximiseTest : public WindowTest, public ::testing::WithParamInterface<GrowCase> {
  protected:
    // Long enough for a compositor's answer to the request, and for a repaint after it.
    void LetTheDesktopAnswer() {
        QElapsedTimer timer;
        timer.start();
        while (timer.elapsed() < 700) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
            window->update();
        }
    }
};

TEST_P(MaximiseTest, WindowKeepsItsSizeAndState) {
    Open();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    window->pnMsg->setText(QStringLiteral("kept"));
    GetParam().ask(*window);
    LetTheDesktopAnswer();
    EXPECT_EQ(window->size(), QSize(360, 321));
    EXPECT_EQ(window->windowHandle()->size(), QSize(360, 321));
    EXPECT_FALSE(window->windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen));
    EXPECT_FALSE(window->windowHandle()->windowStates() &
                 (Qt::WindowMaximized | Qt::WindowFullScreen));
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->pnMsg->text(), "kept") << "refusing is no new showing of the window";
    // Asked twice, refused twice.
    GetParam().ask(*window);
    LetTheDesktopAnswer();
    EXPECT_EQ(window->size(), QSize(360, 321));
}

const GrowCase GrowCases[] = {
    {"ShowMaximized", [](TfrmModule& w) { w.showMaximized(); }},
    {"ShowFullScreen", [](TfrmModule& w) { w.showFullScreen(); }},
    {"WidgetStateMaximized", [](TfrmModule& w) { w.setWindowState(Qt::WindowMaximized); }},
    // What Qt's own title bar does on Wayland when its maximise button is clicked.
    {"TitleBarMaximise",
     [](TfrmModule& w) {
         QWindow* handle = w.windowHandle();
         handle->setWindowStates(handle->windowStates() ^ Qt::WindowMaximized);
     }},
    {"PlatformFullScreen",
     [](TfrmModule& w) { w.windowHandle()->setWindowStates(Qt::WindowFullScreen); }},
};

INSTANTIATE_TEST_SUITE_P(Requests, MaximiseTest, ::testing::ValuesIn(GrowCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace razidoziv::test
