// The program's window as razidozivd's client on the private bus: what it shows, sounds and
// sends through the service equals what it does opening the ports itself; an operator the
// service refuses sees the window's own error and keeps a usable window; a service that goes
// away in the middle of a scan ends the window's wait.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QByteArray>
#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <thread>

#include "ServiceFixture.h"

namespace razidoziv::test {
namespace {

namespace fs = std::filesystem;

struct WindowCase {
    const char* name;
    std::vector<std::string> module;   // marlok-sim's options, on COM5
    std::vector<std::string> steps;    // window_client's
    std::vector<std::string> swapped;  // the module put on COM5 at the step meet
    const char* lastMessage;           // the message panel after the last press
};

void PrintTo(const WindowCase& c, std::ostream* out) {
    *out << c.name;
}

std::vector<std::string> LinesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// The last value the window client printed for "= NAME".
std::string Last(const std::string& out, const std::string& name) {
    std::string value;
    for (const std::string& line : LinesOf(out)) {
        if (line.starts_with("= " + name + " ")) value = line.substr(name.size() + 3);
    }
    return value;
}

std::string HexOf(const std::string& text) {
    return QByteArray::fromStdString(text).toHex().toStdString();
}

bool WaitForFile(const fs::path& file, std::chrono::seconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!fs::exists(file)) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

class WindowClientFixture : public ServiceFixture {
  protected:
    // The window client copied where the user can run it, and a folder of the user's to meet
    // in, both fresh, with the user's settings forgotten.
    std::string Prepare(const RunAs& as) {
        const OperatorPlace& place = PlaceOf(as);
        std::error_code error;
        fs::remove_all(place.home() / ".config", error);
        const fs::path copy = place.home() / "window_client";
        fs::copy_file(WINDOW_CLIENT, copy, fs::copy_options::overwrite_existing, error);
        EXPECT_FALSE(error) << error.message();
        fs::permissions(copy, fs::perms(0755), error);
        meet_ = place.home() / "meet";
        fs::remove_all(meet_, error);
        fs::create_directory(meet_, error);
        EXPECT_EQ(chown(meet_.c_str(), as.uid, as.gid), 0);
        return copy.string();
    }

    std::unique_ptr<ProgramRun> StartWindowThrough(const RunAs& as,
                                                   std::vector<std::string> steps) {
        const std::string program = Prepare(as);
        steps.insert(steps.begin(), "--meet=" + meet_.string());
        // The ports are the service's: the window has no folder of its own for them.
        return PlaceOf(as).Start(program, steps,
                                 {"HOME=" + PlaceOf(as).home().string(), "TZ=UTC",
                                  "RAZIDOZIV_PORT_DIR=", "QT_QPA_PLATFORM=offscreen"});
    }

    std::unique_ptr<ProgramRun> StartWindowDirect(std::vector<std::string> steps) {
        std::filesystem::remove(store_.file());
        Prepare(Operator());
        steps.insert(steps.begin(), "--meet=" + meet_.string());
        std::vector<std::string> environment = PrivateEnvironment();
        environment.push_back("QT_QPA_PLATFORM=offscreen");
        return std::make_unique<ProgramRun>(WINDOW_CLIENT, steps,
                                            EnvironmentWithoutDisplay(environment));
    }

    fs::path meet_;
};

class WindowThroughServiceTest : public WindowClientFixture,
                                 public ::testing::WithParamInterface<WindowCase> {
  protected:
    struct Run {
        ProgramResult result;
        std::vector<std::string> frames;  // of the module on COM5 first, then the swapped one's
    };

    Run Once(bool throughService) {
        const WindowCase& c = GetParam();
        StartModule(5, c.module);
        std::unique_ptr<ProgramRun> window =
            throughService ? StartWindowThrough(Operator(), c.steps) : StartWindowDirect(c.steps);
        Run run;
        if (!c.swapped.empty()) {
            EXPECT_TRUE(WaitForFile(meet_ / "waiting", std::chrono::seconds(60)));
            run.frames = StopModule();
            run.frames.push_back("--");
            StartModule(5, c.swapped);
            std::ofstream(meet_ / "go").put('\n');
        }
        run.result = window->Wait(Generous);
        EXPECT_TRUE(run.result.exited) << run.result.err;
        for (const std::string& frame : StopModule()) run.frames.push_back(frame);
        return run;
    }
};

TEST_P(WindowThroughServiceTest, ShowsSoundsAndSendsWhatTheDirectWindowDoes) {
    const Run service = Once(true);
    const Run direct = Once(false);
    EXPECT_EQ(service.result.exitCode, 0) << service.result.err;
    EXPECT_EQ(direct.result.exitCode, 0) << direct.result.err;
    // Every call on the window, in order, and the panels, light and stored place after each
    // press.
    EXPECT_EQ(LinesOf(service.result.out), LinesOf(direct.result.out));
    EXPECT_EQ(service.frames, direct.frames);
    EXPECT_EQ(Last(service.result.out, "message"), GetParam().lastMessage);
    EXPECT_EQ(Last(service.result.out, "usable"), "1");
}

INSTANTIATE_TEST_SUITE_P(
    Presses, WindowThroughServiceTest,
    ::testing::Values(
        WindowCase{"FoundByTheSweep", {}, {"scan"}, {}, "Get Module Info Ok. (COM : #5)"},
        WindowCase{"FoundAtTheStoredPlace",
                   {"--line", "57600,e,8,1"},
                   {"scan", "scan"},
                   {},
                   "Get Module Info Ok. (COM : #5)"},
        WindowCase{"NoModule", {"--silent", "S01"}, {"scan"}, {}, "Module Not Find"},
        WindowCase{"ClearOk", {}, {"scan", "clear"}, {}, "Clear Customer Register Ok"},
        WindowCase{"ClearOfASwappedModule",
                   {},
                   {"scan", "meet", "clear"},
                   {"--serial", "MK999999"},
                   "Clear Customer Register Error"}),
    [](const ::testing::TestParamInfo<WindowCase>& info) { return std::string(info.param.name); });

using WindowServiceTest = WindowClientFixture;

TEST_F(WindowServiceTest, TheWindowsClearThroughTheServiceNamesItsCaller) {
    StartModule(5, {});
    const ProgramResult result = StartWindowThrough(Operator(), {"scan", "clear"})->Wait(Generous);
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(Last(result.out, "message"), "Clear Customer Register Ok");
    const std::vector<std::map<std::string, std::string>> lines = RecordLines();
    ASSERT_EQ(lines.size(), 2u);
    const std::string caller = "requested by uid " + std::to_string(Operator().uid) + ", pid ";
    for (const auto& line : lines) {
        EXPECT_TRUE(line.at("detail").starts_with(caller)) << line.at("detail");
        EXPECT_EQ(line.at("serial number"), "MK200417");
    }
    EXPECT_EQ(lines[1].at("event"), "cleared");
    const std::vector<std::string> frames = StopModule();
    EXPECT_EQ(std::count(frames.begin(), frames.end(), "F06"), 1);
}

TEST_F(WindowServiceTest, ARefusedOperatorSeesTheWindowsErrorAndKeepsItsWindow) {
    StartModule(5, {});
    const ProgramResult result = StartWindowThrough(Stranger(), {"scan", "clear"})->Wait(Generous);
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(StopModule(), std::vector<std::string>{});
    EXPECT_NE(result.out.find("hint " + HexOf("razidozivd: not allowed by polkit's "
                                              "com.telquin.razidoziv.scan")),
              std::string::npos)
        << result.out;
    EXPECT_EQ(Last(result.out, "usable"), "1");
    EXPECT_EQ(Last(result.out, "light"), "red");
    EXPECT_EQ(Last(result.out, "ready"), "0");
    // The failure tone, as after a scan that found nothing.
    EXPECT_NE(result.out.find("tone 300 300"), std::string::npos);
}

TEST_F(WindowServiceTest, WithoutTheClearRightNoFrameGoesOut) {
    StartModule(5, {});
    // The module as the operator's scan would have shown it, asked for as the stranger.
    const OperatorPlace& place = PlaceOf(Stranger());
    const ProgramResult result =
        place
            .Start(DBUS_SEND,
                   {"--system", "--print-reply", "--dest=com.telquin.RaziDoziv1",
                    "/com/telquin/RaziDoziv1", "com.telquin.RaziDoziv1.WindowClear", "int32:5",
                    "string:19200,e,8,1", "array:byte:77,75,50,48,48,52,49,55", "array:byte:48",
                    "array:byte:42", "string:English"},
                   {"HOME=" + place.home().string()})
            ->Wait(Generous);
    EXPECT_NE(result.exitCode, 0);
    EXPECT_NE(result.err.find("org.freedesktop.DBus.Error.AccessDenied: not allowed by polkit's "
                              "com.telquin.razidoziv.clear"),
              std::string::npos)
        << result.err;
    EXPECT_EQ(StopModule(), std::vector<std::string>{});
}

TEST_F(WindowServiceTest, AServiceThatGoesAwayEndsTheWindowsWait) {
    // Silent: the sweep goes on for seconds after the first try.
    StartModule(5, {"--silent", "S01"});
    std::unique_ptr<ProgramRun> window = StartWindowThrough(Operator(), {"scan"});
    ASSERT_TRUE(ModuleReceived("S01"));
    ASSERT_TRUE(StopService());
    const ProgramResult result = window->Wait(Generous);
    EXPECT_TRUE(result.exited) << "still waiting: " << result.out;
    StopModule();
    // Why, from the bus (the service went without answering) or from the window's own watch
    // on the service's name, whichever came first.
    std::string hint;
    for (const std::string& line : LinesOf(result.out)) {
        if (line.starts_with("hint "))
            hint = QByteArray::fromHex(line.substr(5).c_str()).toStdString();
    }
    EXPECT_TRUE(hint.find("org.freedesktop.DBus.Error.NoReply") != std::string::npos ||
                hint.find("razidozivd left the bus") != std::string::npos)
        << hint;
    EXPECT_EQ(Last(result.out, "message"), "Module Not Find");
    EXPECT_EQ(Last(result.out, "usable"), "1");
}

}  // namespace
}  // namespace razidoziv::test
