// razidozivd on a private system bus with polkit: the command line through it gives what it
// gives opening the ports itself, polkit's refusal keeps every frame back, a caller that goes
// away leaves its clear whole in the record, and calls on two ports run at once.
#include <gtest/gtest.h>
#include <signal.h>

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QEventLoop>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringList>
#include <fstream>
#include <iterator>
#include <sstream>

#include "JournalEntries.h"
#include "Service.h"
#include "ServiceFixture.h"
#include "ServiceNames.h"

namespace razidoziv::test {
namespace {

// One command through the service and direct, against the same module each time.
struct SameCase {
    // The name becomes part of the test's name, so it holds letters only.
    const char* name;
    std::vector<std::string> module;  // marlok-sim's options, on COM5
    std::vector<std::string> arguments;
    // The exit status, which the run through the service and the direct one must both end with.
    int status;
};

void PrintTo(const SameCase& c, std::ostream* out) {
    *out << c.name;
}

class ThroughServiceTest : public ServiceFixture, public ::testing::WithParamInterface<SameCase> {
  protected:
    // The command against a fresh module and settings: what it printed, its status and the
    // frames the module heard.
    struct Run {
        ProgramResult result;
        std::vector<std::string> frames;
    };
    Run Once(bool throughService) {
        // The settings file goes before each run, so that nothing the first run stored can steer
        // the second.
        std::filesystem::remove(store_.file());
        StartModule(5, GetParam().module);
        Run run;
        // The two ways also differ in their user: the operator calls the service, and the direct
        // run is made by the test's own user, who can open the fixture's ports.
        run.result = throughService ? RunThrough(Operator(), GetParam().arguments)
                                    : RunDirect(GetParam().arguments);
        // The module is stopped only after the command has ended, so the list holds the whole
        // exchange.
        run.frames = StopModule();
        return run;
    }
};

// Output and frames are compared with each other and not with fixed text, so a change of wording
// that reaches both ways passes. The last check keeps two empty outputs from counting as equal.
TEST_P(ThroughServiceTest, GivesWhatTheDirectRunGives) {
    const Run service = Once(true);
    const Run direct = Once(false);
    EXPECT_EQ(service.result.exitCode, GetParam().status) << service.result.err;
    EXPECT_EQ(direct.result.exitCode, GetParam().status) << direct.result.err;
    EXPECT_EQ(service.result.out, direct.result.out);
    EXPECT_EQ(service.frames, direct.frames);
    EXPECT_EQ(service.result.err, "");
    EXPECT_FALSE(service.result.out.empty());
}

// The cases reach each way a command can end here: 0 for done, 1 for a port that stays silent, 2
// for a clear that does not read back and 3 for a serial number that is not there.
INSTANTIATE_TEST_SUITE_P(
    Commands, ThroughServiceTest,
    ::testing::Values(
        SameCase{"ScanOfOnePort", {}, {"scan", "--port", "COM5", "--json"}, 0},
        SameCase{"ScanOfOnePortAsText", {"--line", "57600,e,8,1"}, {"scan", "--port", "COM5"}, 0},
        SameCase{"ScanOfEveryModule", {}, {"scan", "--all", "--json"}, 0},
        SameCase{"ScanOfASilentPort", {"--silent", "S01"}, {"scan", "--port", "COM5", "--json"}, 1},
        SameCase{"PortsListed", {}, {"ports", "--json"}, 0},
        SameCase{"ClearOfTheNamedModule",
                 {},
                 {"clear", "--serial", "MK200417", "--port", "COM5", "--json"},
                 0},
        SameCase{"ClearOfTheNamedModuleInChinese",
                 {},
                 {"clear", "--serial", "MK200417", "--language", "chinesebig5"},
                 0},
        SameCase{"ClearOfAModuleNotThere",
                 {},
                 {"clear", "--serial", "MK209999", "--port", "COM5", "--json"},
                 3},
        SameCase{"ClearThatDoesNotReadBack",
                 {"--clear-keeps", "32"},
                 {"clear", "--serial", "MK200417", "--port", "COM5", "--json"},
                 2}),
    [](const ::testing::TestParamInfo<SameCase>& info) { return std::string(info.param.name); });

using ServiceTest = ServiceFixture;

TEST_F(ServiceTest, AnOperatorWithoutTheRightIsRefusedBeforeAnyFrame) {
    // The module listens although nothing should reach it: only a running one can show that no
    // frame was sent.
    StartModule(5, {});
    const ProgramResult clear = RunThrough(Stranger(), {"clear", "--serial", "MK200417"});
    const ProgramResult scan = RunThrough(Stranger(), {"scan", "--port", "COM5", "--json"});
    EXPECT_EQ(clear.exitCode, 77);
    EXPECT_EQ(clear.out, "");
    EXPECT_EQ(clear.err,
              "razidoziv-cli: not allowed by polkit's com.telquin.razidoziv.clear; nothing was "
              "sent (razidozivd: org.freedesktop.DBus.Error.AccessDenied)\n");
    EXPECT_EQ(scan.exitCode, 77);
    // Refusal has to come before the port is worked, and before the record gets its starting line,
    // so both lists are empty.
    EXPECT_EQ(StopModule(), std::vector<std::string>{});
    EXPECT_TRUE(RecordLines().empty());
}

// The record is read through the service by whoever polkit's record action allows (an
// administrator), with what a direct run on the same record gives, and by no one else.
class RecordThroughServiceTest : public ServiceFixture {
  protected:
    void SetUp() override {
        ServiceFixture::SetUp();
        // A skip or a fatal failure in the base's SetUp returns from that function alone. Without
        // this check the clear would be tried with no service running.
        if (IsSkipped() || HasFatalFailure()) return;
        StartModule(5, {});
        const ProgramResult clear =
            RunThrough(Operator(), {"clear", "--serial", "MK200417", "--port", "COM5"});
        ASSERT_EQ(clear.exitCode, 0) << clear.err;
        // One clear leaves two lines, its start and its end; the tests below read those.
        ASSERT_EQ(RecordLines().size(), 2u);
    }
};

TEST_F(RecordThroughServiceTest, AnOperatorWithoutTheRightIsRefused) {
    // The operator could make the clear in SetUp, so the refusal shows that the right to clear
    // does not bring the right to read the record, either plain or with --verify.
    for (const std::vector<std::string>& arguments :
         {std::vector<std::string>{"record"}, std::vector<std::string>{"record", "--verify"}}) {
        const ProgramResult refused = RunThrough(Operator(), arguments);
        EXPECT_EQ(refused.exitCode, 77) << refused.out << refused.err;
        EXPECT_EQ(refused.out, "");
        EXPECT_EQ(refused.err,
                  "razidoziv-cli: not allowed by polkit's com.telquin.razidoziv.record; nothing "
                  "was sent (razidozivd: org.freedesktop.DBus.Error.AccessDenied)\n");
    }
}

TEST_F(RecordThroughServiceTest, TheAdministratorReadsWhatADirectRunShows) {
    for (const std::vector<std::string>& arguments :
         std::vector<std::vector<std::string>>{{"record"},
                                               {"record", "--lines", "--serial", "MK200417"},
                                               {"record", "-n", "1", "-r"},
                                               {"record", "--serial", "MK999999"},
                                               {"record", "--verify"}}) {
        // The two runs have the same user and arguments and differ in the two variables that
        // RunThroughAsRoot empties: with them empty the record can only come from the service,
        // while the other run finds the fixture's own.
        const ProgramResult service = RunThroughAsRoot(arguments);
        const ProgramResult direct = RunCli(arguments);
        EXPECT_EQ(service.exitCode, direct.exitCode) << arguments.back() << service.err;
        EXPECT_EQ(service.out, direct.out) << arguments.back();
        // Even the serial number that is not in the record must print something, so that case
        // cannot pass by two silent runs.
        EXPECT_FALSE(service.out.empty()) << arguments.back();
    }
    // The JSON document is the same, on one line.
    std::vector<std::string> json = {"record", "--json"};
    // The first pass runs record --json; the option added at its end makes the second pass record
    // --json --verify.
    for (int verify = 0; verify < 2; ++verify) {
        const ProgramResult service = RunThroughAsRoot(json);
        const ProgramResult direct = RunCli(json);
        EXPECT_EQ(service.exitCode, direct.exitCode);
        // The documents are compared once parsed, so that line breaks and indentation do not
        // count.
        EXPECT_EQ(QJsonDocument::fromJson(QByteArray::fromStdString(service.out)),
                  QJsonDocument::fromJson(QByteArray::fromStdString(direct.out)))
            << service.out;
        // Text that does not parse gives a null document, and two of those are equal; this check
        // rules that out.
        EXPECT_FALSE(QJsonDocument::fromJson(QByteArray::fromStdString(service.out)).isNull())
            << service.out;
        json.push_back("--verify");
    }
}

// Record and Verify take the record's own options, and of them only those the service reads.
TEST_F(RecordThroughServiceTest, AnOptionNotTheRecordsIsRefusedWithItsReason) {
    // why is a part of the expected message and not the whole of it.
    struct Refused {
        const char* method;
        const char* option;
        const char* why;
    };
    for (const Refused& refused :
         {Refused{"Record", "--port=COM5", "--port belongs to scan and clear"},
          Refused{"Record", "--own-records", "--own-records"},
          Refused{"Verify", "--journal-dir=/var/log/journal/remote", "--journal-dir"},
          Refused{"Record", "--json", "--json"},
          Refused{"Record", "--verify", "--verify is the method Verify"}}) {
        // The call is made on the bus itself and not by razidoziv-cli, so the refusal can only be
        // the service's own.
        QDBusMessage call = QDBusMessage::createMethodCall(
            QLatin1String(cli::ServiceBusName), QLatin1String(cli::ServiceObjectPath),
            QLatin1String(cli::ServiceInterface), QLatin1String(refused.method));
        call << QStringList{QLatin1String(refused.option)} << QString();
        const QDBusMessage reply = QDBusConnection::systemBus().call(call);
        EXPECT_EQ(reply.errorName().toStdString(), "org.freedesktop.DBus.Error.InvalidArgs")
            << refused.option;
        EXPECT_NE(reply.errorMessage().toStdString().find(refused.why), std::string::npos)
            << refused.option << ": " << reply.errorMessage().toStdString();
    }
}

TEST_F(ServiceTest, DirectOpensThePortsInTheProgramItself) {
    StartModule(5, {});
    // The module is on the service's COM5; the operator's own COM5 is the machine's, which is
    // not theirs to open (no dialout), and the module hears nothing.
    const ProgramResult direct =
        RunThrough(Operator(), {"scan", "--port", "COM5", "--json", "--direct"});
    EXPECT_EQ(direct.exitCode, 1) << direct.err;
    // The outcome is the plain one of a port where no module was found, with status 1 as for a
    // silent port, and not an error of its own kind.
    EXPECT_NE(direct.out.find("\"outcome\":\"not_found\""), std::string::npos) << direct.out;
    EXPECT_EQ(StopModule(), std::vector<std::string>{});
}

TEST_F(ServiceTest, ACallerKilledMidClearLeavesTheClearWholeInTheRecord) {
    // The first F06 goes unanswered, so the clear is still on when the caller goes; its
    // second try is answered.
    StartModule(5, {"--silent", "F06:1"});
    std::unique_ptr<ProgramRun> client =
        StartThrough(Operator(), {"clear", "--serial", "MK200417", "--port", "COM5"});
    // The client may only be killed once the module has heard F06. Killed earlier, it might not
    // have made its call yet, and there would be no clear to finish.
    ASSERT_TRUE(ModuleReceived("F06"));
    ASSERT_EQ(client->Signal(SIGKILL), 0);
    EXPECT_EQ(client->Wait(Generous).signal, SIGKILL);
    std::vector<std::map<std::string, std::string>> lines;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(Generous);
    // With the client gone nobody reports the end of the clear, so the record is read afresh on
    // each pass until its second line is there or the time is up.
    while ((lines = RecordLines()).size() < 2 && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0]["event"], "starting");
    EXPECT_EQ(lines[1]["event"], "cleared");
    EXPECT_EQ(lines[1]["check"], "read back");
    // Both lines carry the same value in the column clear, which ties the end to its start.
    EXPECT_EQ(lines[0]["clear"], lines[1]["clear"]);
    // The uid is known beforehand and the pid is not, so the text stops where the pid begins:
    // "requested by uid 1001, pid " for an operator with uid 1001.
    const std::string caller = "requested by uid " + std::to_string(Operator().uid) + ", pid ";
    for (auto& line : lines) {
        EXPECT_TRUE(line["detail"].starts_with(caller)) << line["detail"];
        // The caller's user, not the service's.
        EXPECT_EQ(line["user"], "razidoziv-operator");
    }
    // The detail ends with the program that called, here the operator's own copy of the command
    // line. The service must have looked this up while the client was alive.
    EXPECT_TRUE(lines[1]["detail"].ends_with(PlaceOf(Operator()).cli().string()))
        << lines[1]["detail"];
    const std::vector<std::string> frames = StopModule();
    // One F06 is the unanswered try and one the answered; a third would mean that the clear was
    // begun again after its caller went.
    EXPECT_EQ(std::count(frames.begin(), frames.end(), "F06"), 2);
}

TEST_F(ServiceTest, CtrlCMidClearEndsTheWaitAndNotTheClear) {
    StartModule(5, {"--silent", "F06:1"});
    std::unique_ptr<ProgramRun> client =
        StartThrough(Operator(), {"clear", "--serial", "MK200417", "--port", "COM5"});
    ASSERT_TRUE(ModuleReceived("F06"));
    // SIGINT, unlike the SIGKILL of the test before, can be caught: the client gets to say what
    // goes on without it.
    ASSERT_EQ(client->Signal(SIGINT), 0);
    const ProgramResult interrupted = client->Wait(Generous);
    // The client still ends by the signal and not with an exit status, so a shell that started it
    // sees an interrupted program.
    EXPECT_EQ(interrupted.signal, SIGINT);
    EXPECT_EQ(interrupted.err,
              "razidoziv-cli: no longer waiting: razidozivd goes on with the clear and records "
              "how it ends; 'razidoziv-cli record' tells.\n");
    std::vector<std::map<std::string, std::string>> lines;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(Generous);
    // The clear outlasts the client by at least its second F06, so its last line has to be waited
    // for.
    while ((lines = RecordLines()).size() < 2 && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[1]["event"], "cleared");
}

TEST_F(ServiceTest, CallsOnTwoPortsRunAtOnceAndOnOnePortOneAtATime) {
    // A silent port is swept for seconds; a clear on the other port ends meanwhile.
    StartOtherModule(6, {"--silent", "S01"});
    StartModule(5, {});
    std::unique_ptr<ProgramRun> sweep = StartThrough(Operator(), {"scan", "--port", "COM6"});
    // The sweep must hold COM6 before the next call asks for the same port, or that call might be
    // the one to get it.
    ASSERT_TRUE(OtherModuleReceived("S01"));
    const ProgramResult busy = RunThrough(Operator(), {"scan", "--port", "COM6", "--json"});
    const ProgramResult clear =
        RunThrough(Operator(), {"clear", "--serial", "MK200417", "--port", "COM5", "--json"});
    // Wait(0) looks without waiting. That the sweep still runs after the clear has ended is the
    // proof that the two overlapped, so this has to stand before the long wait below.
    EXPECT_TRUE(sweep->Wait(0).running) << "the sweep ended before the clear did";
    EXPECT_EQ(clear.exitCode, 0) << clear.err;
    EXPECT_NE(clear.out.find("\"outcome\":\"cleared\""), std::string::npos) << clear.out;
    // The second call for COM6 is refused at once and not queued behind the first; 69 is the
    // status, and the error's name tells a busy port from the other causes.
    EXPECT_EQ(busy.exitCode, 69);
    EXPECT_NE(busy.err.find("being worked by another call of razidozivd"), std::string::npos)
        << busy.err;
    EXPECT_NE(busy.err.find("com.telquin.RaziDoziv1.Error.PortBusy"), std::string::npos);
    const ProgramResult swept = sweep->Wait(Generous);
    EXPECT_EQ(swept.exitCode, 1) << swept.err;
    StopOtherModule();
    const std::vector<std::string> frames = StopModule();
    // The refused call and the sweep were for COM6, so COM5 heard the one F06 of the clear.
    EXPECT_EQ(std::count(frames.begin(), frames.end(), "F06"), 1);
}

TEST_F(ServiceTest, ItsJournalEntriesNameTheCallerAndTheRecordMatchesThem) {
    if (PrivateJournalProcess() == 0) {
        GTEST_SKIP() << "runs beside a private journal too (in-private-journal)";
    }
    StartModule(5, {});
    const ProgramResult clear =
        RunThrough(Operator(), {"clear", "--serial", "MK200417", "--port", "COM5"});
    ASSERT_EQ(clear.exitCode, 0) << clear.err;
    // The journal takes its entries in its own time, so the query waits for two, the start and the
    // end of the clear, before the count is asserted.
    const std::vector<JournalEntry> entries =
        JournalEntries({"RAZIDOZIV_SERIAL=MK200417"}, 2, Generous);
    ASSERT_EQ(entries.size(), 2u);
    const std::string caller = "uid " + std::to_string(Operator().uid) + ", pid ";
    const std::string program = PlaceOf(Operator()).cli().string();
    for (const JournalEntry& entry : entries) {
        const std::string& named = entry.at("RAZIDOZIV_CALLER");
        // The caller reads "uid 1001, pid 4321, /path/to/razidoziv-cli". Start and end are
        // checked, and the pid between them is left open.
        EXPECT_TRUE(named.starts_with(caller) && named.ends_with(", " + program)) << named;
        // Found at position 0 means the detail begins with exactly the caller named in the other
        // field, so the two cannot tell different stories.
        EXPECT_EQ(entry.at("RAZIDOZIV_DETAIL").find("requested by " + named), 0u);
        // journald adds _EXE itself, as the resolved path of the sending process; the build's path
        // is resolved too, or a symbolic link in it would make them differ.
        EXPECT_EQ(entry.at("_EXE"), std::filesystem::canonical(RAZIDOZIVD).string());
    }
    // The service's program is the tool's where it is installed; here it is named. The
    // entries name the operator, whom journald did not see send them: the service names its
    // caller.
    const ProgramResult verify =
        RunCli({"record", "--verify", "--json", "--trusted-program", RAZIDOZIVD});
    EXPECT_EQ(verify.exitCode, 0) << verify.out << verify.err;
}

// Where the service runs, a clear an operator's own process made and sent to the journal is
// not the service's: the genuine command line run directly is refused as any other sender.
TEST_F(ServiceTest, AJournalsEntriesFromADirectClearAreNotTheServices) {
    if (PrivateJournalProcess() == 0) {
        GTEST_SKIP() << "runs beside a private journal too (in-private-journal)";
    }
    // A module of its own, whose entries the other tests' leave apart.
    StartModule(5, {"--serial", "MK300001"});
    const ProgramResult clear = RunDirect({"clear", "--serial", "MK300001", "--port", "COM5"});
    ASSERT_EQ(clear.exitCode, 0) << clear.err;
    // Both entries must be in the journal before verify runs, or it would have fewer to judge than
    // the two counted below.
    ASSERT_EQ(JournalEntries({"RAZIDOZIV_SERIAL=MK300001"}, 2, Generous).size(), 2u);
    const ProgramResult verify =
        RunCli({"record", "--verify", "--serial", "MK300001", "--trusted-program", RAZIDOZIVD});
    EXPECT_EQ(verify.exitCode, 4) << verify.out << verify.err;
    // Each refusal names the service it expected, its program among the paths and its user.
    std::size_t forged = 0;
    std::istringstream lines(verify.out);
    for (std::string line; std::getline(lines, line);) {
        // Lines of the report on other matters are passed over; only refused entries are counted
        // and examined.
        if (!line.starts_with("journal: forged: ")) continue;
        ++forged;
        // The line is checked in two pieces because the text between them, the other paths
        // accepted, depends on the machine.
        EXPECT_NE(line.find(": not sent by the service razidozivd, which clears on this machine "
                            "(expected "),
                  std::string::npos)
            << line;
        EXPECT_NE(line.find(std::string(RAZIDOZIVD) + " as user razidozivd) (forged)"),
                  std::string::npos)
            << line;
    }
    // Start and end of the direct clear are refused one by one.
    EXPECT_EQ(forged, 2u) << verify.out;
    // The same verdict in JSON gives the reason as a fixed word, which a program can test for
    // without reading the sentence.
    const ProgramResult json = RunCli(
        {"record", "--verify", "--serial", "MK300001", "--json", "--trusted-program", RAZIDOZIVD});
    EXPECT_NE(json.out.find("\"why\":\"not_the_service\""), std::string::npos) << json.out;
}

// The genuine client with a library of the operator's preloaded sends the journal what it
// likes; it stays the operator's entry, which the service's record and what verify trusts
// know nothing of.
TEST_F(ServiceTest, APreloadedClientChangesNothingTheJournalWitnesses) {
    if (PrivateJournalProcess() == 0) {
        GTEST_SKIP() << "runs beside a private journal too (in-private-journal)";
    }
    constexpr char Serial[] = "MK300002";
    StartModule(5, {"--serial", Serial});
    const OperatorPlace& place = PlaceOf(Operator());
    // The library where the operator can read it, as any file of theirs.
    const std::filesystem::path library = place.home() / "libforged.so";
    std::filesystem::copy_file(FORGED_ENTRY, library,
                               std::filesystem::copy_options::overwrite_existing);
    std::filesystem::permissions(library, std::filesystem::perms(0755));
    // The first four are what StartThrough sets, so this client too reaches the module only
    // through the service. The rest load the library and hand it the serial number and the
    // record's path.
    std::vector<std::string> extra = {"HOME=" + place.home().string(),
                                      "TZ=UTC",
                                      "RAZIDOZIV_PORT_DIR=",
                                      "RAZIDOZIV_RECORD_DIR=",
                                      "LD_PRELOAD=" + library.string(),
                                      std::string("RAZIDOZIV_FORGE_SERIAL=") + Serial,
                                      "RAZIDOZIV_FORGE_RECORD=" + record_.machineFile().string()};
    // A sanitized build's runtime then comes after the library, which it allows.
    for (const std::string& entry : place.Environment()) {
        // The option is added to the value already there, because a fresh ASAN_OPTIONS would drop
        // the others: "ASAN_OPTIONS=a=1" becomes "ASAN_OPTIONS=a=1:verify_asan_link_order=0".
        // Where the variable is not set, nothing is added.
        if (entry.starts_with("ASAN_OPTIONS="))
            extra.push_back(entry + ":verify_asan_link_order=0");
    }
    const ProgramResult clear =
        place.Run(place.cli(), {"clear", "--serial", Serial, "--port", "COM5"}, extra, Generous);
    // The clear itself succeeds: the preloaded library changes nothing in what the service does
    // for this caller.
    ASSERT_EQ(clear.exitCode, 0) << clear.err;
    // The service's two entries and the forged one.
    const std::vector<JournalEntry> entries =
        JournalEntries({std::string("RAZIDOZIV_SERIAL=") + Serial}, 3, Generous);
    ASSERT_EQ(entries.size(), 3u);
    std::size_t forged = 0;
    for (const JournalEntry& entry : entries) {
        // Fields that begin with an underscore are written by journald from what it knows of the
        // sender, so the sender cannot choose them. That makes _COMM and _UID fit to tell the
        // client's entry from the service's two.
        if (entry.at("_COMM") != "razidoziv-cli") continue;
        ++forged;
        EXPECT_EQ(entry.at("_UID"), std::to_string(Operator().uid));
    }
    EXPECT_EQ(forged, 1u);
    // The record holds the service's two lines only.
    const std::vector<std::map<std::string, std::string>> lines = RecordLines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].at("event"), "starting");
    EXPECT_EQ(lines[1].at("event"), "cleared");
    // Verify matches the service's lines and entries, and names the operator's entry forged.
    const ProgramResult verify = RunCli(
        {"record", "--verify", "--serial", Serial, "--json", "--trusted-program", RAZIDOZIVD});
    // One forged entry is enough for status 4, although the service's own two match.
    EXPECT_EQ(verify.exitCode, 4) << verify.out << verify.err;
    const QJsonObject report =
        QJsonDocument::fromJson(QByteArray::fromStdString(verify.out)).object();
    // The three entries come out as 2 matched and 1 forged. The record lost and gained nothing, so
    // the other counts stay at 0.
    EXPECT_EQ(report.value(QStringLiteral("matched")).toInt(), 2) << verify.out;
    EXPECT_EQ(report.value(QStringLiteral("forged")).toInt(), 1) << verify.out;
    EXPECT_EQ(report.value(QStringLiteral("added")).toInt(), 0) << verify.out;
    EXPECT_EQ(report.value(QStringLiteral("changed")).toInt(), 0) << verify.out;
    EXPECT_EQ(report.value(QStringLiteral("removed")).toInt(), 0) << verify.out;
    const QJsonArray findings = report.value(QStringLiteral("findings")).toArray();
    ASSERT_EQ(findings.size(), 1);
    EXPECT_EQ(findings[0].toObject().value(QStringLiteral("why")).toString().toStdString(),
              "not_the_service");
}

TEST_F(ServiceTest, IntrospectionIsTheInstalledInterface) {
    // The installed file is compared as text, from the start of its interface element to the end,
    // so even a difference in spacing fails.
    std::ifstream in(INTERFACE_XML, std::ios::binary);
    const std::string xml{std::istreambuf_iterator<char>(in), {}};
    const std::size_t first = xml.find("<interface");
    const std::size_t end = xml.rfind("</interface>");
    ASSERT_NE(first, std::string::npos);
    ASSERT_NE(end, std::string::npos);
    // The 12 is the length of "</interface>", which rfind leaves outside: with first at 100 and
    // end at 500 the piece is 412 characters long.
    const std::string interface = xml.substr(first, end + 12 - first);
    const QDBusMessage reply = QDBusConnection::systemBus().call(QDBusMessage::createMethodCall(
        QLatin1String(cli::ServiceBusName), QLatin1String(cli::ServiceObjectPath),
        QStringLiteral("org.freedesktop.DBus.Introspectable"), QStringLiteral("Introspect")));
    ASSERT_EQ(reply.type(), QDBusMessage::ReplyMessage) << reply.errorMessage().toStdString();
    const std::string introspected = reply.arguments().value(0).toString().toStdString();
    // It is looked for inside the answer and not compared with the whole, as the introspected
    // document has a node and may have further interfaces around it.
    EXPECT_NE(introspected.find(interface), std::string::npos) << introspected;
}

TEST_F(ServiceTest, ACallPastTheMostAtOnceIsRefusedAndTheOthersEnd) {
    // As many sweeps of silent ports as the service takes, each on a port of its own.
    std::vector<std::unique_ptr<SimProcess>> modules;
    std::vector<std::unique_ptr<ProgramRun>> sweeps;
    for (int port = 1; port <= service::MostServiceCalls; ++port) {
        modules.push_back(std::make_unique<SimProcess>());
        modules.back()->Start(ports_.PortPath(port), {"--silent", "S01"});
        sweeps.push_back(
            StartThrough(Operator(), {"scan", "--port", "COM" + std::to_string(port)}));
    }
    // Each module must have heard S01, which shows its call is being worked. With one sweep still
    // on its way, the call below could take the last place itself.
    for (const auto& module : modules) ASSERT_TRUE(module->WaitForFrame("S01", Generous));
    // Listing ports asks for none of the swept ones, so what refuses it is the number of calls
    // alone. The status is 69 as for a busy port, and the message and error name tell them apart.
    const ProgramResult past = RunThrough(Operator(), {"ports", "--all", "--json"});
    EXPECT_EQ(past.exitCode, 69);
    EXPECT_EQ(past.err, "razidoziv-cli: razidozivd is running as many calls as it takes (" +
                            std::to_string(service::MostServiceCalls) +
                            "); try again when one has ended "
                            "(razidozivd: com.telquin.RaziDoziv1.Error.TooManyCalls)\n");
    for (const auto& sweep : sweeps) EXPECT_EQ(sweep->Wait(Generous).exitCode, 1);
    const ProgramResult after = RunThrough(Operator(), {"ports", "--all", "--json"});
    // The same call goes through once the sweeps have ended, so their places were given back.
    EXPECT_EQ(after.exitCode, 0) << after.err;
}

// The processes of the service's work now running (razidozivd --work ...).
std::vector<pid_t> WorkProcesses() {
    std::vector<pid_t> found;
    for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
        const std::string name = entry.path().filename().string();
        // In /proc the directories named by digits alone are processes; the rest is passed over.
        if (name.find_first_not_of("0123456789") != std::string::npos) continue;
        // A process may end between the listing and this read. The file then gives an empty line,
        // which does not match.
        std::ifstream in(entry.path() / "cmdline", std::ios::binary);
        const std::string line{std::istreambuf_iterator<char>(in), {}};
        // The arguments in cmdline are each ended by a zero byte. With those bytes in the
        // comparison the program and --work must match as whole arguments: "--worker" would not
        // do, nor would the service itself, which runs without the option.
        if (line.starts_with(std::string(RAZIDOZIVD) + '\0' + "--work" + '\0')) {
            found.push_back(static_cast<pid_t>(std::stol(name)));
        }
    }
    return found;
}

TEST_F(ServiceTest, AWorkThatDiesIsAnErrorAndLetsGoOfItsPort) {
    StartModule(6, {"--silent", "S01"});
    std::unique_ptr<ProgramRun> sweep = StartThrough(Operator(), {"scan", "--port", "COM6"});
    ASSERT_TRUE(ModuleReceived("S01"));
    const std::vector<pid_t> work = WorkProcesses();
    // Exactly one: with more, the signal below might hit a process that has nothing to do with
    // this sweep.
    ASSERT_EQ(work.size(), 1u);
    // The work is killed and not the service, which has to notice and answer its caller.
    ASSERT_EQ(kill(work.front(), SIGKILL), 0);
    const ProgramResult died = sweep->Wait(Generous);
    EXPECT_EQ(died.exitCode, 69);
    EXPECT_EQ(died.out, "");
    EXPECT_EQ(died.err,
              "razidoziv-cli: the work ended without a report "
              "(razidozivd: com.telquin.RaziDoziv1.Error.Failed)\n");
    const ProgramResult again = RunThrough(Operator(), {"scan", "--port", "COM6", "--json"});
    // Status 1 is a sweep that ran to its end without an answer. A port still held for the dead
    // work would give 69.
    EXPECT_EQ(again.exitCode, 1) << again.err;
}

// The service's progress signals as they come, each as "Trying COM5 57600,e,8,1 #1" or
// "Finished COM5".
class StepsHeard : public QObject {
    Q_OBJECT

  public:
    // The steps in the order they arrived; the test compares their number and the last two with
    // the answer.
    std::vector<std::string> steps;

  public slots:
    void Trying(int number, const QString& device, const QString& line, int tryNumber) {
        steps.push_back("Trying " + Port(number, device) + " " + line.toStdString() + " #" +
                        std::to_string(tryNumber));
    }
    void Finished(int number, const QString& device) {
        steps.push_back("Finished " + Port(number, device));
    }

  private:
    static std::string Port(int number, const QString& device) {
        // A port with a number is named by it, 5 giving "COM5"; with 0 or less the device's path
        // stands in.
        return number > 0 ? "COM" + std::to_string(number) : device.toStdString();
    }
};

TEST_F(ServiceTest, ItsCallerHearsEveryStepBeforeTheAnswer) {
    StartModule(5, {"--line", "57600,e,8,1"});
    QDBusConnection bus = QDBusConnection::systemBus();
    StepsHeard heard;
    for (const char* step : {"Trying", "Finished"}) {
        // Both signals are connected before the call is made, so the first step cannot slip by.
        // The names are compared through a string_view because == on two char pointers would
        // compare addresses.
        ASSERT_TRUE(bus.connect(
            QLatin1String(cli::ServiceBusName), QLatin1String(cli::ServiceObjectPath),
            QLatin1String(cli::ServiceInterface), QLatin1String(step), &heard,
            std::string_view(step) == "Trying" ? SLOT(Trying(int, QString, QString, int))
                                               : SLOT(Finished(int, QString))));
    }
    QDBusMessage call = QDBusMessage::createMethodCall(
        QLatin1String(cli::ServiceBusName), QLatin1String(cli::ServiceObjectPath),
        QLatin1String(cli::ServiceInterface), QStringLiteral("Scan"));
    call << QStringList{"COM5"} << false << QStringLiteral("english");
    // A blocking call would keep the signals from the slots until it returned, and their order
    // against the answer could not be seen. This one leaves the event loop free to deliver them as
    // they come.
    QDBusPendingCallWatcher watcher(bus.asyncCall(call, Generous));
    QEventLoop loop;
    std::size_t heardBeforeTheAnswer = 0;
    QObject::connect(&watcher, &QDBusPendingCallWatcher::finished, [&] {
        // The count is taken at the moment the answer arrives, to be set against the final one.
        heardBeforeTheAnswer = heard.steps.size();
        loop.quit();
    });
    // An answer already in would have sent its finished signal, and a loop entered after that
    // would have nothing to end it.
    if (!watcher.isFinished()) loop.exec();
    const QDBusMessage reply = watcher.reply();
    ASSERT_EQ(reply.type(), QDBusMessage::ReplyMessage) << reply.errorMessage().toStdString();
    // The answer's third value is the exit status; its first is the JSON report, read below.
    EXPECT_EQ(reply.arguments().value(2).toInt(), 0);
    // The sweep's settings in the table's order up to the module's, each tried until the
    // module answered there, then the port's end; nothing after the answer.
    ASSERT_GE(heard.steps.size(), 2u);
    EXPECT_EQ(heardBeforeTheAnswer, heard.steps.size());
    EXPECT_TRUE(heard.steps.front().starts_with("Trying COM5 ")) << heard.steps.front();
    // A pseudo-terminal tells only the speed: the first setting of the module's speed answers.
    const QJsonObject report =
        QJsonDocument::fromJson(reply.arguments().value(0).toString().toUtf8()).object();
    const std::string line = report.value(QStringLiteral("line_setting")).toString().toStdString();
    EXPECT_TRUE(line.starts_with("57600,")) << line;
    // The try just before the end must be the setting the report names, at its first attempt: for
    // "57600,e,8,1" that is "Trying COM5 57600,e,8,1 #1".
    EXPECT_EQ(heard.steps[heard.steps.size() - 2], "Trying COM5 " + line + " #1");
    EXPECT_EQ(heard.steps.back(), "Finished COM5");
    EXPECT_EQ(StopModule().front(), "S01");
}

TEST_F(ServiceTest, OnlyTheServicesUserOwnsItsName) {
    // Another program as another user cannot stand in for the service, even with the name free.
    ASSERT_TRUE(StopService());
    const OperatorPlace& place = PlaceOf(Stranger());
    const std::filesystem::path copy = place.home() / "razidozivd";
    // The stranger runs the very same program from its own folder, so only the user differs from
    // the service that SetUp could start.
    std::filesystem::copy_file(RAZIDOZIVD, copy);
    std::filesystem::permissions(copy, std::filesystem::perms(0755));
    const ProgramResult stranger = place.Run(copy.string(), {}, {}, Generous);
    EXPECT_EQ(stranger.exitCode, 1);
    EXPECT_NE(stranger.err.find("com.telquin.RaziDoziv1 is not ours"), std::string::npos)
        << stranger.err;
    // The reason has to be the bus's refusal of the name to this user, and not some other failure
    // that also ends with status 1.
    EXPECT_NE(stranger.err.find("not allowed to own"), std::string::npos) << stranger.err;
}

// A call made on the bus as any program may make it.
struct BadCall {
    // values go out as they are, with no client to check them; error and message are compared in
    // full.
    const char* name;
    const char* member;
    QList<QVariant> values;
    const char* error;
    const char* message;
};

void PrintTo(const BadCall& c, std::ostream* out) {
    *out << c.name;
}

class BadCallTest : public ServiceFixture, public ::testing::WithParamInterface<BadCall> {};

TEST_P(BadCallTest, IsRefusedWithItsError) {
    StartModule(5, {});
    QDBusMessage call = QDBusMessage::createMethodCall(
        QLatin1String(cli::ServiceBusName), QLatin1String(cli::ServiceObjectPath),
        QLatin1String(cli::ServiceInterface), QLatin1String(GetParam().member));
    call.setArguments(GetParam().values);
    const QDBusMessage reply = QDBusConnection::systemBus().call(call, QDBus::Block, Generous);
    // A call that times out gives an error message as well, so the type alone proves little; the
    // name and the text below show that the service itself refused.
    EXPECT_EQ(reply.type(), QDBusMessage::ErrorMessage);
    EXPECT_EQ(reply.errorName().toStdString(), GetParam().error);
    EXPECT_EQ(reply.errorMessage().toStdString(), GetParam().message);
    // A module is listening on COM5, so a call that was refused too late would show here as a
    // frame.
    EXPECT_EQ(StopModule(), std::vector<std::string>{});
}

// In the first case one string stands where Scan takes a list of strings, a boolean and a string,
// written (asbs). The others have the right types for Clear and fail on a value: a port past
// COM16, a device that is no serial line and an empty list of serial numbers.
INSTANTIATE_TEST_SUITE_P(
    Calls, BadCallTest,
    ::testing::Values(BadCall{"OtherSignature",
                              "Scan",
                              {QStringLiteral("COM5")},
                              cli::InvalidArgsError,
                              "Scan takes (asbs), not (s)"},
                      BadCall{"PortPastSixteen",
                              "Clear",
                              {QStringList{"MK200417"}, QStringList{"COM17"}, QString()},
                              cli::InvalidArgsError,
                              "unknown port 'COM17'; the ports are COM1 to COM16"},
                      BadCall{"NotASerialDevice",
                              "Clear",
                              {QStringList{"MK200417"}, QStringList{"/dev/null"}, QString()},
                              cli::InvalidArgsError,
                              "--port /dev/null: not a serial device (/dev/null)"},
                      BadCall{"NoSerialNumber",
                              "Clear",
                              {QStringList{}, QStringList{"COM5"}, QString()},
                              cli::InvalidArgsError,
                              "Clear needs the serial number of each module to clear"}),
    [](const ::testing::TestParamInfo<BadCall>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace razidoziv::test

#include "ServiceTest.moc"
