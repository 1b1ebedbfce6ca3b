/*
 * Runs razidozivd as a child process for each test and gives the tests ways to call it as
 * different users. SetUp skips without the bus's operator, then starts the service and returns
 * only once its name is on the system bus, so a test may call at once. Client runs go through an
 * OperatorPlace kept per user, with the port and record folders emptied so that only the service's
 * own count, while direct runs keep the fixture's. What the service did is read back from the
 * machine's record file and from the frames the simulated modules heard.
 */
#include "ServiceFixture.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <thread>

#include "CsvFields.h"
#include "JournalEntries.h"
#include "ServiceNames.h"

namespace razidoziv::test {
namespace {

// "uid:gid" of in-private-bus's users; uid 0 outside it.
razidoziv::test::RunAs UserOf(const char* variable) {
    // "1001:1002" gives uid 1001, gid 1002 and 1002 as the one supplementary group. Text that is
    // not a number makes std::stoul throw, which fails the test that asked.
    const char* value = std::getenv(variable);
    if (value == nullptr) return {0, 0};
    const std::string text = value;
    const auto colon = text.find(':');
    const auto uid = static_cast<uid_t>(std::stoul(text.substr(0, colon)));
    const auto gid = static_cast<gid_t>(std::stoul(text.substr(colon + 1)));
    return {uid, gid, {gid}};
}

}  // namespace

bool ServiceFixture::ServiceNameOwned() {
    return QDBusConnection::systemBus()
        .interface()
        ->isServiceRegistered(QLatin1String(cli::ServiceBusName))
        .value();
}

void ServiceFixture::SetUpTestSuite() {
    // QtDBus wants the application object before the first connection.
    static int argc = 1;
    // QCoreApplication keeps referring to argc and argv for as long as it lives, so they are
    // static like the application itself. The name is an array because argv wants writable
    // characters.
    static char name[] = "service_bus_tests";
    static char* argv[] = {name, nullptr};
    static QCoreApplication application(argc, argv);
}

razidoziv::test::RunAs ServiceFixture::Operator() {
    return UserOf("RAZIDOZIV_BUS_OPERATOR");
}

razidoziv::test::RunAs ServiceFixture::Stranger() {
    // UserOf lists the user's own gid as a group too; the stranger must run with no supplementary
    // group at all.
    razidoziv::test::RunAs stranger = UserOf("RAZIDOZIV_BUS_STRANGER");
    stranger.groups.clear();
    return stranger;
}

void ServiceFixture::SetUp() {
    if (Operator().uid == 0) GTEST_SKIP() << "runs beside a private system bus (in-private-bus)";
    // The name must be free beforehand, or the wait below would end at once on another process's
    // name and the tests would talk to that one.
    ASSERT_FALSE(ServiceNameOwned()) << "the bus has a razidozivd already";
    std::vector<std::string> environment = PrivateEnvironment();
    // Beside a private journal the service's clears go to it, as on the machine.
    if (PrivateJournalProcess() == 0) environment.push_back("RAZIDOZIV_NO_SYSTEM_LOG=1");
    service_ = std::make_unique<ProgramRun>(RAZIDOZIVD, std::vector<std::string>{},
                                            EnvironmentWithoutDisplay(environment));
    ASSERT_TRUE(service_->started());
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    // Started is not yet reachable: the process takes its name some time after it begins, so the
    // bus is asked every 20 ms for at most 20 seconds.
    while (!ServiceNameOwned() && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    ASSERT_TRUE(ServiceNameOwned())
        << "razidozivd did not come on the bus: " << service_->Wait(0).err;
}

bool ServiceFixture::StopService() {
    // Dropping the ProgramRun ends the process; the bus gives the name up a little later, hence
    // the second wait.
    service_.reset();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (ServiceNameOwned() && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return !ServiceNameOwned();
}

const OperatorPlace& ServiceFixture::PlaceOf(const razidoziv::test::RunAs& as) {
    // The place is made at the first call for a uid and used again after that. The key is the uid
    // alone, so a second RunAs with the same uid gets the first one's place. References stay valid
    // as others are added, as std::map guarantees.
    std::unique_ptr<OperatorPlace>& place = places_[as.uid];
    if (!place) place = std::make_unique<OperatorPlace>(as);
    EXPECT_EQ(place->failure(), "");
    return *place;
}

std::unique_ptr<ProgramRun> ServiceFixture::StartThrough(
    const razidoziv::test::RunAs& as, const std::vector<std::string>& arguments) {
    const OperatorPlace& place = PlaceOf(as);
    // The ports are the service's: the client has no folder of its own for them.
    return place.Start(place.cli(), arguments,
                       {"HOME=" + place.home().string(), "TZ=UTC",
                        "RAZIDOZIV_PORT_DIR=", "RAZIDOZIV_RECORD_DIR="});
}

ProgramResult ServiceFixture::RunThroughAsRoot(const std::vector<std::string>& arguments) {
    return RunCli(arguments, {"RAZIDOZIV_PORT_DIR=", "RAZIDOZIV_RECORD_DIR="});
}

ProgramResult ServiceFixture::RunThrough(const razidoziv::test::RunAs& as,
                                         const std::vector<std::string>& arguments) {
    // The ProgramRun is a temporary that ends with this statement; the result is a copy of its own
    // and outlives it.
    ProgramResult result = StartThrough(as, arguments)->Wait(Generous);
    EXPECT_TRUE(result.exited) << "still running " << result.running << ", signal "
                               << result.signal;
    return result;
}

ProgramResult ServiceFixture::RunDirect(std::vector<std::string> arguments) {
    arguments.push_back("--direct");
    return RunCli(arguments);
}

void ServiceFixture::StartOtherModule(int port, const std::vector<std::string>& options) {
    other_.Start(ports_.PortPath(port), options);
}

std::vector<std::string> ServiceFixture::StopOtherModule() {
    return CommandsOf(other_.Stop());
}

bool ServiceFixture::OtherModuleReceived(const std::string& command) {
    return other_.WaitForFrame(command, Generous);
}

std::vector<std::map<std::string, std::string>> ServiceFixture::RecordLines() const {
    // A record not yet written opens as nothing and gives an empty list, which the tests for
    // refused calls count on.
    std::ifstream in(record_.machineFile(), std::ios::binary);
    std::vector<std::map<std::string, std::string>> lines;
    std::vector<std::string> header;
    for (std::string line; std::getline(in, line);) {
        // The file is read as bytes, so a line ended by CR LF still has its CR here; left in, it
        // would become part of the last column's name and of each last field.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        const std::vector<std::string> fields = SplitCsv(line);
        if (header.empty()) {
            header = fields;
            continue;
        }
        std::map<std::string, std::string>& named = lines.emplace_back();
        // A row shorter than the header simply lacks the later columns: header a,b with the row 1
        // gives only a=1. Fields past the header are dropped.
        for (std::size_t i = 0; i < fields.size() && i < header.size(); ++i) {
            named[header[i]] = fields[i];
        }
    }
    return lines;
}

}  // namespace razidoziv::test
