// What a screen reader is told: roles, names in the current language, and the events that
// announce a change, recorded through Qt's accessibility update handler.
#include <QtGui/private/qguiapplication_p.h>
#include <gtest/gtest.h>
#include <qpa/qplatformaccessibility.h>
#include <qpa/qplatformintegration.h>

#include <QAccessible>
#include <QString>
#include <memory>
#include <string>
#include <vector>

#include "WindowFixture.h"

namespace razidoziv::test {
namespace {

// One event as it was heard. The texts are copied when the event arrives, because the object may
// be renamed before the test looks; the object pointer serves only for comparing identity.
struct Heard {
    QAccessible::Event type;
    QObject* object;
    QString name;
    QString description;
};

// Qt takes a plain function as its update handler, which cannot carry the fixture along, so the
// running test's list is reached through this pointer. It is null outside a test, and Record then
// drops the event.
std::vector<Heard>* recording = nullptr;

void Record(QAccessibleEvent* event) {
    if (recording == nullptr) return;
    QAccessibleInterface* accessible = event->accessibleInterface();
    // An event without an accessible interface is still recorded, with empty texts, so counts of
    // events stay right.
    recording->push_back({event->type(), event->object(),
                          accessible ? accessible->text(QAccessible::Name) : QString(),
                          accessible ? accessible->text(QAccessible::Description) : QString()});
}

class AccessibilityTest : public WindowTest {
  protected:
    void SetUp() override {
        WindowTest::SetUp();
        // As when a screen reader asks for it; events reach the handler only then.
        QPlatformAccessibility* platform =
            QGuiApplicationPrivate::platformIntegration()->accessibility();
        // A fatal assertion, as the next line goes through the pointer; on failure the handler is
        // not installed and recording stays null.
        ASSERT_NE(platform, nullptr);
        platform->setActive(true);
        QAccessible::installUpdateHandler(Record);
        recording = &heard;
    }
    void TearDown() override {
        // Undone in the reverse order of SetUp: recording stops first, so nothing raised while
        // accessibility is switched off or the base class tears down lands in the list.
        recording = nullptr;
        QAccessible::installUpdateHandler(nullptr);
        QGuiApplicationPrivate::platformIntegration()->accessibility()->setActive(false);
        WindowTest::TearDown();
    }

    // Qt returns null for an object that has no accessible interface, and the callers use the
    // result at once, so pass only objects known to have one.
    static QAccessibleInterface* Of(QObject* object) {
        return QAccessible::queryAccessibleInterface(object);
    }
    static QString NameOf(QObject* object) { return Of(object)->text(QAccessible::Name); }

    // The names the object was announced with, in order.
    std::vector<QString> Announced(QObject* object, QAccessible::Event type) const {
        std::vector<QString> names;
        for (const Heard& h : heard) {
            if (h.object == object && h.type == type) {
                // A description event leaves the name as it was, so the description is the text
                // that tells what was announced.
                names.push_back(type == QAccessible::DescriptionChanged ? h.description : h.name);
            }
        }
        return names;
    }

    // Filled by Record, and grows from SetUp on, so it includes what opening the window announced
    // unless a test clears it first.
    std::vector<Heard> heard;
};

TEST_F(AccessibilityTest, WindowIsAWindowAndTheMessageItsStatusLine) {
    Open();
    EXPECT_EQ(Of(window.get())->role(), QAccessible::Window);
    EXPECT_EQ(NameOf(window.get()), "TELQUIN MARLOK-F Module Clear V3.20-01");
    EXPECT_EQ(Of(window->pnMsg)->role(), QAccessible::StatusBar);
    EXPECT_EQ(NameOf(window->pnMsg), "Start Scan Module!");
    EXPECT_EQ(Of(window->shComm)->role(), QAccessible::Graphic);
    EXPECT_EQ(Of(window->pnSerial)->role(), QAccessible::StaticText);
}

TEST_F(AccessibilityTest, IndicatorIsNamedByItsStateInTheCurrentLanguage) {
    Open();
    EXPECT_EQ(NameOf(window->shComm), "Indicator: red");
    window->SetBusy(true);
    EXPECT_EQ(NameOf(window->shComm), "Indicator: blinking");
    // The timer's handler is called by hand, so two ticks pass without waiting for a real timer.
    window->tmrBusyTimer();
    window->tmrBusyTimer();
    EXPECT_EQ(NameOf(window->shComm), "Indicator: blinking") << "the blink is one state";
    window->SetBusy(false);
    window->SetIndicator(IndicatorColour::Yellow);
    EXPECT_EQ(NameOf(window->shComm), "Indicator: yellow");

    // No state is set between this click and the next check: the yellow set under English must be
    // renamed by the language switch alone. The red set under simplified Chinese is checked the
    // same way at the next switch.
    window->btnGB->click();
    EXPECT_EQ(NameOf(window->shComm), "指示灯：黄色");
    window->SetIndicator(IndicatorColour::Red);
    EXPECT_EQ(NameOf(window->shComm), "指示灯：红色");
    window->btnBIG5->click();
    EXPECT_EQ(NameOf(window->shComm), "指示燈：紅色");
    window->SetBusy(true);
    EXPECT_EQ(NameOf(window->shComm), "指示燈：閃爍");
    window->SetBusy(false);
    window->SetIndicator(IndicatorColour::Yellow);
    EXPECT_EQ(NameOf(window->shComm), "指示燈：黃色");
    // Reading the name shows only what it is now; the last recorded event shows that the change
    // was also announced, with the same text.
    EXPECT_EQ(Announced(window->shComm, QAccessible::NameChanged).back(), "指示燈：黃色");
}

TEST_F(AccessibilityTest, ScanAndClearAnnounceTheirOutcome) {
    PlugModule(3);
    // The stored port is the one the module was plugged in as, and the closing line expected from
    // the scan names port 3 too.
    settings.Write("[General]\nScanCommNo=3\nScanBaudRate=\"19200,e,8,1\"\nScanBaudRateNo=5\n");
    Open();
    // Drops what opening announced, so that front() below is the first announcement of the scan
    // itself.
    heard.clear();
    window->btnScan->click();
    const std::vector<QString> scan = Announced(window->pnMsg, QAccessible::NameChanged);
    // Fatal, because front() and back() on an empty vector are undefined.
    ASSERT_FALSE(scan.empty());
    EXPECT_EQ(scan.front(), "Scan Module ....");
    EXPECT_EQ(scan.back(), "Get Module Info Ok. (COM : #3)");
    const std::vector<QString> light = Announced(window->shComm, QAccessible::NameChanged);
    ASSERT_FALSE(light.empty());
    // Only the first and last states are pinned; announcements in between may vary without failing
    // the test.
    EXPECT_EQ(light.front(), "Indicator: blinking");
    EXPECT_EQ(light.back(), "Indicator: yellow");

    heard.clear();
    // With the module stopped and destroyed after a good scan, the clear has nothing to answer it,
    // which brings out the error line and turns the indicator from yellow to red.
    module->Stop();
    module.reset();
    window->btnClear->click();
    const std::vector<QString> clear = Announced(window->pnMsg, QAccessible::NameChanged);
    ASSERT_FALSE(clear.empty());
    EXPECT_EQ(clear.back(), "Clear Customer Register Error");
    EXPECT_EQ(Announced(window->shComm, QAccessible::NameChanged).back(), "Indicator: red");
}

// The passed-over ports hint is the status line's description, and while it is there the
// keyboard reaches the status line after the buttons.
TEST_F(AccessibilityTest, HintIsTheStatusLinesDescriptionAndTheKeyboardReachesIt) {
    Open();
    EXPECT_EQ(window->pnMsg->focusPolicy(), Qt::NoFocus);
    window->SetMsgHint("Ports passed over:\nCOM2 (/dev/null): not a serial device");
    EXPECT_EQ(Of(window->pnMsg)->text(QAccessible::Description),
              "Ports passed over:\nCOM2 (/dev/null): not a serial device");
    const std::vector<QString> described =
        Announced(window->pnMsg, QAccessible::DescriptionChanged);
    // The list was not cleared after Open, so exactly one event also means that opening the window
    // announced no description.
    ASSERT_EQ(described.size(), 1u);
    EXPECT_EQ(described.front(), "Ports passed over:\nCOM2 (/dev/null): not a serial device");

    window->activateWindow();
    window->btnBIG5->setFocus();
    // The chain gives only the order of the widgets, whatever their focus policy, so the policy is
    // checked separately for the bit that lets Tab stop there.
    EXPECT_EQ(window->btnBIG5->nextInFocusChain(), window->pnMsg);
    EXPECT_TRUE(window->pnMsg->focusPolicy() & Qt::TabFocus);

    // Showing the texts again takes the hint away, and the keyboard passes the panel by.
    window->btnEng->click();
    EXPECT_TRUE(Of(window->pnMsg)->text(QAccessible::Description).isEmpty());
    EXPECT_EQ(window->pnMsg->focusPolicy(), Qt::NoFocus);
    // Counted from the start of the test: one event for setting the hint and one for taking it
    // away.
    EXPECT_EQ(Announced(window->pnMsg, QAccessible::DescriptionChanged).size(), 2u);
}

}  // namespace
}  // namespace razidoziv::test
