// The window's calls made in razidozivd's work: each one a line, the line its signal to the
// caller alone, the signal the same call on the caller's window.
#include <gtest/gtest.h>

#include <QByteArray>
#include <cstdio>
#include <functional>

#include "Clear.h"
#include "Texts.h"
#include "ViewRecorder.h"
#include "WindowViewCalls.h"

namespace razidoziv::client {
namespace {

const QString Caller = QStringLiteral(":1.42");

// Every line out got, in order.
std::vector<std::string> LinesOf(std::FILE* out) {
    // Rewinding does two jobs: it pushes out what the writer left in the stream's buffer, and it
    // is the repositioning C demands between writing a stream and reading it. Reading straight
    // after the writes would be undefined.
    std::rewind(out);
    std::vector<std::string> lines;
    std::string line;
    // c is an int so that EOF stays apart from a byte 0xff. A line is kept with its newline and
    // counts only once that newline is read: "a\nb" gives the one line "a\n". The exchange hands
    // the line over and leaves an empty one for the next.
    for (int c; (c = std::fgetc(out)) != EOF;) {
        line.push_back(static_cast<char>(c));
        if (c == '\n') lines.push_back(std::exchange(line, {}));
    }
    return lines;
}

// The calls made on a ViewToLines, carried to a recorder as the service and the window carry
// them.
std::vector<std::string> Carried(const std::function<void(ModuleView&)>& calls,
                                 std::vector<QDBusMessage>* sent = nullptr) {
    // The file has no name to clean up and goes away when it is closed. The check is an EXPECT
    // with a return of its own because gtest's ASSERT macros return nothing and so cannot stand in
    // a function with a result.
    std::FILE* out = std::tmpfile();
    EXPECT_NE(out, nullptr);
    if (out == nullptr) return {};
    ViewToLines lines(out);
    calls(lines);
    test::ViewRecorder window;
    for (const std::string& line : LinesOf(out)) {
        // Each line becomes a signal and is played before the next is read, so the recorder sees
        // the calls in the order they were written. A line that gives no signal fails the test and
        // is passed over, since the empty optional must not be dereferenced.
        const std::optional<QDBusMessage> signal = ViewSignalOf(line, Caller);
        EXPECT_TRUE(signal) << line;
        if (!signal) continue;
        EXPECT_TRUE(ReplayViewSignal(*signal, window)) << line;
        if (sent != nullptr) sent->push_back(*signal);
    }
    std::fclose(out);
    return window.Lines();
}

// The measure for Carried: the same calls made on a recorder with nothing in between, so that
// equal lists mean the way through lines and signals lost, added and reordered nothing.
std::vector<std::string> Direct(const std::function<void(ModuleView&)>& calls) {
    test::ViewRecorder window;
    calls(window);
    return window.Lines();
}

// One call with the D-Bus member it must travel as and the type string its arguments must have,
// such as "iay" for a number followed by bytes.
struct CallCase {
    const char* name;
    std::function<void(ModuleView&)> call;
    const char* signal;
    const char* signature;
};

// gtest finds this by the argument's type and prints the case's name in a failure, where it would
// otherwise dump the struct's bytes.
void PrintTo(const CallCase& c, std::ostream* out) {
    *out << c.name;
}

class ViewCallTest : public ::testing::TestWithParam<CallCase> {};

TEST_P(ViewCallTest, ReachesTheCallersWindowAsTheSameCall) {
    std::vector<QDBusMessage> sent;
    // Carried fills sent as it goes, so the signal examined below is the very one that was played
    // to the recorder. The size is asserted first because sent[0] needs it.
    EXPECT_EQ(Carried(GetParam().call, &sent), Direct(GetParam().call));
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].member(), QLatin1String(GetParam().signal));
    QString types;
    for (const QVariant& value : sent[0].arguments()) {
        // Types are compared exactly, without conversion. An int and a QByteArray add up to "i" +
        // "ay" = "iay"; a type outside the four adds "?", which is in no case's signature and so
        // fails the comparison.
        types += value.metaType() == QMetaType::fromType<int>()          ? "i"
                 : value.metaType() == QMetaType::fromType<bool>()       ? "b"
                 : value.metaType() == QMetaType::fromType<QString>()    ? "s"
                 : value.metaType() == QMetaType::fromType<QByteArray>() ? "ay"
                                                                         : "?";
    }
    EXPECT_EQ(types, QLatin1String(GetParam().signature));
    EXPECT_EQ(sent[0].service(), Caller);  // to the caller alone
    EXPECT_EQ(sent[0].type(), QDBusMessage::SignalMessage);
}

// The Chinese caption gives its length, 4, because a string built from the literal alone would end
// at the zero byte after two bytes. The hint with a line break checks that the break is escaped on
// the way: written raw it would split the call into two lines.
INSTANTIATE_TEST_SUITE_P(
    Calls, ViewCallTest,
    ::testing::Values(
        // GB2312 bytes and a zero byte: the panel gets the very bytes.
        CallCase{
            "CaptionOfChineseBytes",
            [](ModuleView& v) { v.SetCaption(Panel::Customer, std::string("\xc4\xa3\0*", 4)); },
            CaptionSignal, "iay"},
        CallCase{"CaptionOfTheMessage",
                 [](ModuleView& v) { v.SetCaption(Panel::Msg, "Module Not Find"); }, CaptionSignal,
                 "iay"},
        CallCase{"YellowLight", [](ModuleView& v) { v.SetIndicator(IndicatorColour::Yellow); },
                 IndicatorSignal, "i"},
        CallCase{"RedLight", [](ModuleView& v) { v.SetIndicator(IndicatorColour::Red); },
                 IndicatorSignal, "i"},
        CallCase{"Busy", [](ModuleView& v) { v.SetBusy(true); }, BusySignal, "b"},
        CallCase{"NotBusy", [](ModuleView& v) { v.SetBusy(false); }, BusySignal, "b"},
        CallCase{"Disabled", [](ModuleView& v) { v.SetWindowEnabled(false); }, WindowEnabledSignal,
                 "b"},
        CallCase{"Hourglass", [](ModuleView& v) { v.SetHourglass(true); }, HourglassSignal, "b"},
        CallCase{"Tone", [](ModuleView& v) { v.Tone(300, 300); }, ToneSignal, "ii"},
        CallCase{"HintInUtf8", [](ModuleView& v) { v.SetMsgHint("COM5: 端口被占用\nline"); },
                 MsgHintSignal, "s"},
        CallCase{"HintRemoved", [](ModuleView& v) { v.SetMsgHint({}); }, MsgHintSignal, "s"}),
    [](const ::testing::TestParamInfo<CallCase>& info) { return std::string(info.param.name); });

TEST(ViewCallsTest, AProcedureReachesTheWindowCallForCallInOrder) {
    ASSERT_TRUE(BuildTextTable());
    // The clear without a scan opens nothing: every call it makes, carried.
    const auto clear = [](ModuleView& view) {
        ClearCustomerRegister(view, {ModuleScan{}, LanguageChineseBIG5, ProgramFace::Window});
    };
    // The floor of five calls keeps the comparison below from passing on two empty or nearly empty
    // lists.
    const std::vector<std::string> direct = Direct(clear);
    EXPECT_GE(direct.size(), 5u);
    EXPECT_EQ(Carried(clear), direct);
    ReleaseTextTable();
}

TEST(ViewCallsTest, EventRunsStayInTheWork) {
    std::FILE* out = std::tmpfile();
    ASSERT_NE(out, nullptr);
    ViewToLines lines(out);
    lines.ProcessPendingEvents();
    // A request to run events is no call on the caller's window, so it must leave the output
    // without a single line.
    EXPECT_EQ(LinesOf(out), std::vector<std::string>{});
    std::fclose(out);
}

struct BadLine {
    const char* name;
    const char* line;
};

void PrintTo(const BadLine& c, std::ostream* out) {
    *out << c.name;
}

class BadViewLineTest : public ::testing::TestWithParam<BadLine> {};

TEST_P(BadViewLineTest, IsNoSignal) {
    EXPECT_FALSE(ViewSignalOf(GetParam().line, Caller));
}

// The first two lines carry another prefix than razidozivd-view; the others have it and fail on
// their content. "414" is made of hex digits but is one and a half bytes, and 1 is refused for
// Busy because only a JSON boolean will do.
INSTANTIATE_TEST_SUITE_P(
    Lines, BadViewLineTest,
    ::testing::Values(BadLine{"TheWorksOwnMessage", "razidozivd: something happened\n"},
                      BadLine{"AProgressStep", "razidozivd-step [true,5,\"/dev/x\",\"\",0]\n"},
                      BadLine{"NoSuchPanel", "razidozivd-view [\"Caption\",4,\"41\"]\n"},
                      BadLine{"NoSuchColour", "razidozivd-view [\"Indicator\",2]\n"},
                      BadLine{"CaptionNotHex", "razidozivd-view [\"Caption\",0,\"zz\"]\n"},
                      BadLine{"OddHex", "razidozivd-view [\"Caption\",0,\"414\"]\n"},
                      BadLine{"BusyNotABoolean", "razidozivd-view [\"Busy\",1]\n"},
                      BadLine{"ToneMissingItsLength", "razidozivd-view [\"Tone\",300]\n"},
                      BadLine{"NoSuchCall", "razidozivd-view [\"Close\",true]\n"},
                      BadLine{"NotJson", "razidozivd-view [\"Busy\",tru\n"}),
    [](const ::testing::TestParamInfo<BadLine>& info) { return std::string(info.param.name); });

TEST(ViewCallsTest, ASignalThatIsNotACallIsNotPlayed) {
    test::ViewRecorder window;
    // This one has the right path and interface, and only its member, Trying, is none of the
    // view's calls.
    QDBusMessage other =
        QDBusMessage::createSignal("/com/telquin/RaziDoziv1", "com.telquin.RaziDoziv1", "Trying");
    other << 5 << QStringLiteral("/dev/ttyUSB0") << QStringLiteral("9600,e,8,1") << 1;
    EXPECT_FALSE(ReplayViewSignal(other, window));
    QDBusMessage wrongTypes = QDBusMessage::createSignal("/com/telquin/RaziDoziv1",
                                                         "com.telquin.RaziDoziv1", CaptionSignal);
    // The member is right here, but a caption travels as a number and bytes, and these are two
    // strings.
    wrongTypes << QStringLiteral("Msg") << QStringLiteral("text");
    EXPECT_FALSE(ReplayViewSignal(wrongTypes, window));
    QDBusMessage noPanel = QDBusMessage::createSignal("/com/telquin/RaziDoziv1",
                                                      "com.telquin.RaziDoziv1", CaptionSignal);
    // Member and types both fit this time; what is refused is the value, since 7 names no panel.
    noPanel << 7 << QByteArray("x");
    EXPECT_FALSE(ReplayViewSignal(noPanel, window));
    // A refused signal must not be played in part either: the recorder has seen no call from the
    // three.
    EXPECT_EQ(window.Lines(), std::vector<std::string>{});
}

}  // namespace
}  // namespace razidoziv::client
