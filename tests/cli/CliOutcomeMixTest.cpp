// razidoziv-cli on a bench where named, found, missing and failing modules and ports mix: every
// module named and every port named has an outcome of its own, printed once, and the summary and
// the status say what was done.
#include <gtest/gtest.h>

#include <QByteArray>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <algorithm>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "CliFixture.h"
#include "PtyPair.h"
#include "SerialPort.h"

namespace razidoziv::test {
namespace {

constexpr char SerialA[] = "MK200417";
constexpr char SerialB[] = "MK200511";
constexpr char SerialC[] = "MK200623";
constexpr char Missing[] = "MK999999";
constexpr char AlsoMissing[] = "MK999998";

// A simulated module plugged in at COMn.
struct Plugged {
    int port;
    std::string serial;
    std::vector<std::string> options;  // beside its serial number and line setting
};

// What the JSON says of one module or port: null where nothing was read or answered.
struct ModuleOutcome {
    std::optional<std::string> serial;
    std::optional<int> port;
    std::string outcome;

    bool operator==(const ModuleOutcome& other) const {
        return serial == other.serial && port == other.port && outcome == other.outcome;
    }
};

void PrintTo(const ModuleOutcome& m, std::ostream* os) {
    *os << "{" << (m.serial ? *m.serial : "null") << ", "
        << (m.port ? std::to_string(*m.port) : "null") << ", " << m.outcome << "}";
}

struct MixCase {
    const char* name;
    std::vector<Plugged> modules;
    std::vector<std::string> arguments;
    std::vector<std::string> expectedLines;  // the whole text output
    std::vector<ModuleOutcome> expectedModules;
    int expectedStatus;
    std::vector<int> expectedF06Ports;  // the ports whose module was sent a clear
};

void PrintTo(const MixCase& c, std::ostream* os) {
    *os << c.name;
}

std::vector<std::string> LinesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t at = 0;
    while (at < text.size()) {
        const std::size_t end = text.find('\n', at);
        if (end == std::string::npos) {
            lines.push_back(text.substr(at));
            break;
        }
        lines.push_back(text.substr(at, end - at));
        at = end + 1;
    }
    return lines;
}

QJsonObject ObjectOf(const std::string& json) {
    return QJsonDocument::fromJson(QByteArray(json.data(), static_cast<qsizetype>(json.size())))
        .object();
}

std::vector<ModuleOutcome> ModulesOf(const std::string& json) {
    const QJsonObject object = ObjectOf(json);
    std::vector<ModuleOutcome> modules;
    for (const QJsonValue& value : object.value(QStringLiteral("modules")).toArray()) {
        const QJsonObject module = value.toObject();
        ModuleOutcome outcome;
        const QJsonValue serial = module.value(QStringLiteral("serial"));
        if (serial.isString()) outcome.serial = serial.toString().toStdString();
        const QJsonValue port = module.value(QStringLiteral("port"));
        if (port.isDouble()) outcome.port = port.toInt();
        outcome.outcome = module.value(QStringLiteral("outcome")).toString().toStdString();
        modules.push_back(outcome);
    }
    return modules;
}

// Simulated modules plugged in at the ports of a bench.
class CliOutcomeBench : public CliFixture {
  protected:
    void Plug(const Plugged& plugged) {
        std::vector<std::string> options = {"--line", "4800,n,8,1", "--serial", plugged.serial};
        options.insert(options.end(), plugged.options.begin(), plugged.options.end());
        modules_.emplace_back(std::make_unique<SimProcess>())
            ->Start(ports_.PortPath(plugged.port), options);
        modulePorts_.push_back(plugged.port);
    }
    // The ports whose module received F06; stops the modules.
    std::vector<int> PortsSentF06() {
        std::vector<int> ports;
        for (std::size_t i = 0; i < modules_.size(); ++i) {
            const std::vector<std::string> frames = CommandsOf(modules_[i]->Stop());
            if (std::find(frames.begin(), frames.end(), "F06") != frames.end())
                ports.push_back(modulePorts_[i]);
        }
        std::sort(ports.begin(), ports.end());
        return ports;
    }

    std::vector<std::unique_ptr<SimProcess>> modules_;
    std::vector<int> modulePorts_;
};

class CliOutcomeMixTest : public CliOutcomeBench, public ::testing::WithParamInterface<MixCase> {};

TEST_P(CliOutcomeMixTest, EveryNamedOneHasItsOutcome) {
    const MixCase& c = GetParam();
    for (const Plugged& plugged : c.modules) Plug(plugged);
    const ProgramResult text = RunCli(c.arguments);
    EXPECT_EQ(text.exitCode, c.expectedStatus) << text.out << text.err;
    EXPECT_EQ(LinesOf(text.out), c.expectedLines) << text.out;
    std::vector<std::string> arguments = c.arguments;
    arguments.push_back("--json");
    const ProgramResult json = RunCli(arguments);
    EXPECT_EQ(json.exitCode, c.expectedStatus) << json.out << json.err;
    EXPECT_EQ(ModulesOf(json.out), c.expectedModules) << json.out;
    // A clear of several ends with its summary, which the JSON carries too; a scan has none.
    const std::string summary =
        c.arguments.front() == "clear" ? c.expectedLines.back() : std::string();
    EXPECT_EQ(ObjectOf(json.out).value(QStringLiteral("summary")).toString().toStdString(), summary)
        << json.out;
    EXPECT_EQ(PortsSentF06(), c.expectedF06Ports);
}

const std::vector<std::string> Ok2 = {"Get Module Info Ok. (COM : #2)", "S/N : MK200417",
                                      "VER : 03.20-01",
                                      "Customer : TELQUIN DEMO CUSTOMER 00000001"};
const std::vector<std::string> Ok3 = {"Get Module Info Ok. (COM : #3)", "S/N : MK200511",
                                      "VER : 03.20-01",
                                      "Customer : TELQUIN DEMO CUSTOMER 00000001"};
const std::vector<std::string> Ok6 = {"Get Module Info Ok. (COM : #6)", "S/N : MK200623",
                                      "VER : 03.20-01",
                                      "Customer : TELQUIN DEMO CUSTOMER 00000001"};
const std::vector<std::string> Error2 = {"Get Module Info Error. (COM : #2)", "S/N : MK200417",
                                         "VER : 03.20-01",
                                         "Customer : ******************************"};
const std::vector<std::string> Error3 = {"Get Module Info Error. (COM : #3)", "S/N : MK200511",
                                         "VER : 03.20-01",
                                         "Customer : ******************************"};
const std::vector<std::string> Error6 = {"Get Module Info Error. (COM : #6)", "S/N : MK200623",
                                         "VER : 03.20-01",
                                         "Customer : ******************************"};
const std::vector<std::string> NothingRead = {"Module Not Find", "S/N : ________", "VER : __.__-__",
                                              "Customer : ******************************"};
constexpr char NextStep[] =
    "Check that the module is powered and its cable is on one of these ports; a module found "
    "before is tried first at its last place.";
constexpr char ClearOk[] = "Clear Customer Register Ok";

// The blocks one after another, a blank line between them.
std::vector<std::string> Blocks(const std::vector<std::vector<std::string>>& blocks) {
    std::vector<std::string> lines;
    for (const std::vector<std::string>& block : blocks) {
        if (!lines.empty()) lines.push_back("");
        lines.insert(lines.end(), block.begin(), block.end());
    }
    return lines;
}

std::vector<std::string> With(std::vector<std::string> block,
                              const std::vector<std::string>& more) {
    block.insert(block.end(), more.begin(), more.end());
    return block;
}

// The module on COM2 that never confirms a clear, or never gives its customer.
const std::vector<std::string> NoConfirm = {"--silent", "F06"};
const std::vector<std::string> NoCustomer = {"--silent", "G06"};

INSTANTIATE_TEST_SUITE_P(
    Mixes, CliOutcomeMixTest,
    ::testing::Values(
        MixCase{
            "clear_two_named_both_present",
            {{2, SerialA, {}}, {3, SerialB, {}}},
            {"clear", "--serial", SerialA, "--serial", SerialB},
            Blocks({With(Ok2, {ClearOk}), With(Ok3, {ClearOk}), {"Cleared: MK200417, MK200511."}}),
            {{SerialA, 2, "cleared"}, {SerialB, 3, "cleared"}},
            0,
            {2, 3}},
        MixCase{"clear_one_present_one_missing",
                {{2, SerialA, {}}, {3, SerialB, {}}, {6, SerialC, {}}},
                {"clear", "--serial", SerialA, "--serial", Missing},
                Blocks({With(Ok2, {ClearOk}),
                        {"Found module MK200417, MK200511, MK200623, not MK999999; MK999999 was "
                         "not cleared."},
                        {"Cleared: MK200417. Not cleared: MK999999."}}),
                {{SerialA, 2, "cleared"}, {std::nullopt, std::nullopt, "other_module"}},
                3,
                {2}},
        MixCase{"clear_missing_one_named_first",
                {{2, SerialA, {}}},
                {"clear", "--serial", Missing, "--serial", SerialA},
                Blocks({{"Found module MK200417, not MK999999; MK999999 was not cleared."},
                        With(Ok2, {ClearOk}),
                        {"Cleared: MK200417. Not cleared: MK999999."}}),
                {{std::nullopt, std::nullopt, "other_module"}, {SerialA, 2, "cleared"}},
                3,
                {2}},
        MixCase{"clear_both_missing_beside_another",
                {{2, SerialA, {}}},
                {"clear", "--serial", AlsoMissing, "--serial", Missing},
                Blocks({{"Found module MK200417, not MK999998; MK999998 was not cleared."},
                        {"Found module MK200417, not MK999999; MK999999 was not cleared."},
                        {"Cleared: none. Not cleared: MK999998, MK999999."}}),
                {{std::nullopt, std::nullopt, "other_module"},
                 {std::nullopt, std::nullopt, "other_module"}},
                3,
                {}},
        MixCase{
            "clear_both_missing_on_an_empty_bench",
            {},
            {"clear", "--serial", SerialA, "--serial", SerialB},
            Blocks({With(NothingRead, {"COM1 to COM16: no such device", NextStep}),
                    With(NothingRead, {"COM1 to COM16: no such device", NextStep}),
                    {"Cleared: none. Not cleared: MK200417, MK200511."}}),
            {{std::nullopt, std::nullopt, "not_found"}, {std::nullopt, std::nullopt, "not_found"}},
            1,
            {}},
        MixCase{"clear_one_present_fails_its_clear",
                {{2, SerialA, NoConfirm}, {3, SerialB, {}}},
                {"clear", "--serial", SerialA, "--serial", SerialB},
                Blocks({With(Ok2, {"Clear Customer Register Error",
                                   "the module did not confirm the clear"}),
                        With(Ok3, {ClearOk}),
                        {"Cleared: MK200511. Not cleared: MK200417."}}),
                {{SerialA, 2, "clear_failed"}, {SerialB, 3, "cleared"}},
                2,
                {2, 3}},
        // A failed clear weighs more than a module missing, whatever the order named.
        MixCase{"clear_missing_then_failing",
                {{2, SerialA, NoConfirm}},
                {"clear", "--serial", Missing, "--serial", SerialA},
                Blocks({{"Found module MK200417, not MK999999; MK999999 was not cleared."},
                        With(Ok2, {"Clear Customer Register Error",
                                   "the module did not confirm the clear"}),
                        {"Cleared: none. Not cleared: MK999999, MK200417."}}),
                {{std::nullopt, std::nullopt, "other_module"}, {SerialA, 2, "clear_failed"}},
                2,
                {2}},
        MixCase{
            "clear_one_present_fails_its_info",
            {{2, SerialA, NoCustomer}, {3, SerialB, {}}},
            {"clear", "--serial", SerialA, "--serial", SerialB},
            Blocks({Error2, With(Ok3, {ClearOk}), {"Cleared: MK200511. Not cleared: MK200417."}}),
            {{SerialA, 2, "info_failed"}, {SerialB, 3, "cleared"}},
            2,
            {3}},
        MixCase{"scan_two_named_ports_both_found",
                {{3, SerialB, {}}, {6, SerialC, {}}},
                {"scan", "--port", "COM6", "--port", "COM3"},
                Blocks({Ok6, Ok3}),
                {{SerialC, 6, "found"}, {SerialB, 3, "found"}},
                0,
                {}},
        MixCase{"scan_one_named_port_found_one_empty",
                {{6, SerialC, {}}},
                {"scan", "--port", "COM6", "--port", "COM3"},
                Blocks({Ok6, With(NothingRead, {"COM3: no such device", NextStep})}),
                {{SerialC, 6, "found"}, {std::nullopt, 3, "not_found"}},
                1,
                {}},
        MixCase{"scan_named_port_empty_then_one_failing_info",
                {{6, SerialC, NoCustomer}},
                {"scan", "--port", "COM3", "--port", "COM6"},
                Blocks({With(NothingRead, {"COM3: no such device", NextStep}), Error6}),
                {{std::nullopt, 3, "not_found"}, {SerialC, 6, "info_failed"}},
                2,
                {}},
        MixCase{"scan_all_with_info_errors",
                {{2, SerialA, {}}, {3, SerialB, NoCustomer}, {6, SerialC, NoCustomer}},
                {"scan", "--all"},
                Blocks({Ok2, Error3, Error6}),
                {{SerialA, 2, "found"}, {SerialB, 3, "info_failed"}, {SerialC, 6, "info_failed"}},
                2,
                {}},
        MixCase{"scan_all_all_good",
                {{2, SerialA, {}}, {3, SerialB, {}}, {6, SerialC, {}}},
                {"scan", "--all"},
                Blocks({Ok2, Ok3, Ok6}),
                {{SerialA, 2, "found"}, {SerialB, 3, "found"}, {SerialC, 6, "found"}},
                0,
                {}}),
    [](const auto& info) { return std::string(info.param.name); });

// A named port another program holds is passed over, and says so in its own block; the module
// on the other named port is found all the same.
TEST_F(CliOutcomeBench, HeldPortNamedBesideAModule) {
    PtyPair held;
    held.Open();
    ASSERT_FALSE(HasFatalFailure());
    ports_.Link(2, held.terminalPath());
    ASSERT_TRUE(OpenCommPort(2, "19200,e,8,1"));
    Plug({3, SerialB, {}});
    const ProgramResult text = RunCli({"scan", "--port", "COM2", "--port", "COM3"});
    const ProgramResult json = RunCli({"scan", "--port", "COM2", "--port", "COM3", "--json"});
    CloseCommPort();
    EXPECT_EQ(text.exitCode, 1) << text.out << text.err;
    std::vector<std::string> lines = LinesOf(text.out);
    ASSERT_EQ(lines.size(), 11u) << text.out;
    // Who holds the port is the system's to tell; the line starts with the port and its state.
    const std::string passedOver = "COM2 (" + held.terminalPath() + "): busy";
    EXPECT_EQ(lines[5].substr(0, passedOver.size()), passedOver) << text.out;
    lines.erase(lines.begin() + 5);
    EXPECT_EQ(lines, (std::vector<std::string>{
                         "Module Not Find", "S/N : ________", "VER : __.__-__",
                         "Customer : ******************************", "Ports passed over:", "",
                         "Get Module Info Ok. (COM : #3)", "S/N : MK200511", "VER : 03.20-01",
                         "Customer : TELQUIN DEMO CUSTOMER 00000001"}));
    EXPECT_EQ(json.exitCode, 1) << json.out << json.err;
    EXPECT_EQ(ModulesOf(json.out),
              (std::vector<ModuleOutcome>{{std::nullopt, 2, "not_found"}, {SerialB, 3, "found"}}))
        << json.out;
    const QJsonObject first =
        ObjectOf(json.out).value(QStringLiteral("modules")).toArray().first().toObject();
    EXPECT_EQ(first.value(QStringLiteral("passed_over"))
                  .toArray()
                  .first()
                  .toObject()
                  .value(QStringLiteral("reason"))
                  .toString(),
              QStringLiteral("busy"))
        << json.out;
    EXPECT_TRUE(PortsSentF06().empty());
}

// The lines that tell a clear's outcomes, in each language.
struct LanguageCase {
    const char* name;
    std::string language;
    std::vector<std::string> expectedLast;  // the other module's line, then the summary
};

void PrintTo(const LanguageCase& c, std::ostream* os) {
    *os << c.name;
}

class CliOutcomeLanguageTest : public CliOutcomeBench,
                               public ::testing::WithParamInterface<LanguageCase> {};

TEST_P(CliOutcomeLanguageTest, SummaryInTheLanguage) {
    const LanguageCase& c = GetParam();
    Plug({2, SerialA, {}});
    const ProgramResult result =
        RunCli({"clear", "--serial", SerialA, "--serial", Missing, "--language", c.language});
    EXPECT_EQ(result.exitCode, 3) << result.out << result.err;
    const std::vector<std::string> lines = LinesOf(result.out);
    ASSERT_GE(lines.size(), 3u) << result.out;
    EXPECT_EQ(std::vector<std::string>(lines.end() - 3, lines.end()),
              (std::vector<std::string>{c.expectedLast[0], "", c.expectedLast[1]}))
        << result.out;
    EXPECT_EQ(PortsSentF06(), std::vector<int>{2});
}

INSTANTIATE_TEST_SUITE_P(
    Languages, CliOutcomeLanguageTest,
    ::testing::Values(
        LanguageCase{"english",
                     "english",
                     {"Found module MK200417, not MK999999; MK999999 was not cleared.",
                      "Cleared: MK200417. Not cleared: MK999999."}},
        LanguageCase{"simplified_chinese",
                     "chinesegb",
                     {"找到的模组序号为 MK200417，不是 MK999999；MK999999 未清除。",
                      "已清除: MK200417。未清除: MK999999。"}},
        LanguageCase{"traditional_chinese",
                     "chinesebig5",
                     {"找到的模組序號為 MK200417，不是 MK999999；MK999999 未清除。",
                      "已清除: MK200417。未清除: MK999999。"}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace razidoziv::test
