// soak_bench: a bench of sixteen simulated modules at once, one on each of COM1 to COM16, with
// mixed faults (missing one request in ten at random, answering past the limit (260, 300 and
// 600 ms) while still receiving, confirming the clear late,
// chattering before every reply, hanging up mid-reply and plugged in again, never confirming
// the clear, keeping the register, answering twice), cleared by serial number round after
// round with one razidoziv-cli clear naming all sixteen. Goals: no field shown that is not the
// module's own on that port (crossed fields 0), no "cleared" unless the module's register is
// all asterisks (false Ok 0), every clear in the record whole (its starting line and its end),
// and the command line's peak memory as flat in the last rounds as in the first. Every round
// has new modules with serial numbers, versions and registers of their own, so a field from
// another module or another reply is seen for what it is. Of the modules that miss requests,
// every clear their retries could make (no request missed that has no next try) must be made.
// Not a test; run it on a quiet machine.
//
//   soak_bench [ROUNDS]   rounds of sixteen clears (default 20: 320 clears, about 3 minutes)
#include <stdlib.h>

#include <QByteArray>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QString>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "LineSettings.h"
#include "Measure.h"
#include "PtyModule.h"
#include "Spawn.h"

namespace {

using razidoziv::bench::Median;
using razidoziv::bench::Run;
using razidoziv::bench::Spawn;
using razidoziv::sim::ModuleConfig;
using razidoziv::sim::ModuleFaults;
using razidoziv::sim::PtyModule;

constexpr int Ports = 16;
const std::string Stars(32, '*');

// What the module on each port does wrong; the first two do nothing wrong.
struct Kind {
    const char* name;
    void (*fault)(ModuleFaults&);
};

constexpr unsigned MissPercent = 10;
void MissOneInTen(ModuleFaults& f) {
    f.missPercent = MissPercent;
}
const char* const Missing = "misses one request in ten";

const Kind Kinds[Ports] = {
    {"normal", [](ModuleFaults&) {}},
    {"normal", [](ModuleFaults&) {}},
    {Missing, MissOneInTen},
    {Missing, MissOneInTen},
    {Missing, MissOneInTen},
    {"late 600 ms", [](ModuleFaults& f) { f.delayMs = 600; }},
    {"late 260 ms", [](ModuleFaults& f) { f.delayMs = 260; }},
    {"late 300 ms", [](ModuleFaults& f) { f.delayMs = 300; }},
    {"clear confirmed 400 ms late",
     [](ModuleFaults& f) {
         f.late["F06"] = -1;
         f.lateMs = 400;
     }},
    {"chattering", [](ModuleFaults& f) { f.noise = "~~~~~~~~~~~~~~~~"; }},
    {"hangs up at frame 3", [](ModuleFaults& f) { f.hangUpAfterFrames = 3; }},
    {"hangs up at frame 6", [](ModuleFaults& f) { f.hangUpAfterFrames = 6; }},
    {"never confirms", [](ModuleFaults& f) { f.silent["F06"] = -1; }},
    {"keeps its register", [](ModuleFaults& f) { f.clearKeeps = 32; }},
    {"keeps half", [](ModuleFaults& f) { f.clearKeeps = 16; }},
    {"answers twice", [](ModuleFaults& f) { f.twice = true; }},
};

std::string Trimmed(std::string text) {
    while (!text.empty() && text.back() == ' ') text.pop_back();
    return text;
}

std::string Text(const QJsonObject& object, const char* key) {
    return object[QLatin1String(key)].toString().toStdString();
}

// One round's modules: new serial numbers, versions and registers, each on its port at a line
// setting of its own. A module that hung up is plugged in again a second later, as marlok-sim
// does, on the same link.
class Round {
  public:
    Round(const std::string& ports, int round) : ports_(ports) {
        for (int port = 1; port <= Ports; ++port) {
            ModuleConfig config;
            config.compareSpeedOnly = true;
            config.line =
                *razidoziv::ParseLineSettings(razidoziv::LineSettingsTable[(port + round) % 12]);
            char serial[16];
            std::snprintf(serial, sizeof serial, "SK%03d%03d", round % 1000, port);
            config.serial = serial;
            char version[16];
            std::snprintf(version, sizeof version, "%02d.%02d-%02d", port, round % 100, 7);
            config.version = version;
            config.customer = "CUSTOMER OF " + config.serial + " ON COM" + std::to_string(port);
            Kinds[port - 1].fault(config.faults);
            config.faults.missSeed = static_cast<std::uint32_t>(round * Ports + port);
            configs_.push_back(config);
            modules_.push_back(std::make_unique<PtyModule>(config));
            std::string error;
            if (!modules_.back()->Start(error) || !modules_.back()->LinkAs(LinkOf(port))) {
                std::fprintf(stderr, "soak_bench: no simulated module: %s\n", error.c_str());
                std::exit(1);
            }
        }
        replugger_ = std::thread([this] { Replug(); });
    }
    ~Round() {
        stop_ = true;
        replugger_.join();
        for (auto& module : modules_) module->Stop();
    }

    const ModuleConfig& Config(int port) const { return configs_[port - 1]; }
    // The port of the module with this serial number; 0 when none has it.
    int PortOf(const std::string& serial) const {
        for (int port = 1; port <= Ports; ++port) {
            if (Config(port).serial == serial) return port;
        }
        return 0;
    }
    PtyModule& Module(int port) { return *modules_[port - 1]; }
    int Replugged() const { return replugged_; }

  private:
    std::string LinkOf(int port) const { return ports_ + "/COM" + std::to_string(port); }

    void Replug() {
        using Clock = std::chrono::steady_clock;
        std::vector<Clock::time_point> since(Ports);
        while (!stop_) {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            for (int port = 1; port <= Ports; ++port) {
                PtyModule& module = Module(port);
                if (!module.HungUp()) {
                    since[port - 1] = {};
                    continue;
                }
                if (since[port - 1] == Clock::time_point{}) since[port - 1] = Clock::now();
                if (Clock::now() - since[port - 1] < std::chrono::seconds(1)) continue;
                std::string error;
                if (module.Start(error) && module.LinkAs(LinkOf(port))) ++replugged_;
                since[port - 1] = {};
            }
        }
    }

    std::string ports_;
    std::vector<ModuleConfig> configs_;
    std::vector<std::unique_ptr<PtyModule>> modules_;
    std::thread replugger_;
    std::atomic<bool> stop_{false};
    std::atomic<int> replugged_{0};
};

// Whether the retries could clear a module that heard what its log says: a serial number
// answered, then a version within two tries and the customer at once, then a round of S01 and
// F06 both answered within two rounds, then the register read back. A request with no next try
// (the customer, the read-back) missed, or every try of a step, and no tool could.
bool RetriesCouldClear(const std::vector<razidoziv::sim::ReceivedFrame>& log) {
    std::size_t at = 0;
    const auto next = [&log, &at](const char* command) -> int {  // 1 answered, 0 not, -1 none
        while (at < log.size() && log[at].payload.substr(0, 3) != command) ++at;
        if (at == log.size()) return -1;
        return log[at++].answered ? 1 : 0;
    };
    bool found = false;
    for (std::size_t i = 0; i < log.size() && !found; ++i) {
        found = log[i].payload == "S01" && log[i].answered;
        at = i + 1;
    }
    if (!found) return false;
    int version = next("V01");
    if (version == 0) version = next("V01");
    if (version != 1 || next("G06") != 1) return false;
    bool cleared = false;
    for (int round = 0; round < 2 && !cleared; ++round) {
        if (next("S01") != 1) continue;
        cleared = next("F06") == 1;
    }
    return cleared && next("G06") == 1;
}

struct Tally {
    int missingClears = 0;  // of the modules that miss requests: clears their retries could make
    int missingMade = 0;    // and those made
    int clears = 0;         // serial numbers named
    int started = 0;        // clears the command line began: the module was found and sent S01
    int crossed = 0;        // fields shown that are not the module's own on that port
    int falseOk = 0;        // "cleared" while the register is not all asterisks
    int quietClears = 0;    // the register is all asterisks, but the outcome is not "cleared"
    int unparsed = 0;       // rounds whose output was no JSON of sixteen modules
    std::map<std::string, std::map<std::string, int>> outcomes;  // by kind, then outcome
    std::map<std::string, bool> reportedCleared;                 // by serial number named
};

// Every field the command line showed for a module must be that of the module on the port it
// names; every "cleared" must have left the named module's register all asterisks.
void Judge(const QJsonObject& shown, Round& round, Tally& tally) {
    const std::string requested = Text(shown, "requested_serial");
    const std::string outcome = Text(shown, "outcome");
    const std::string portName = Text(shown, "port_name");
    const int port = portName.rfind("COM", 0) == 0 ? std::atoi(portName.c_str() + 3) : 0;
    if (!shown[QLatin1String("serial")].isNull() && port >= 1 && port <= Ports) {
        const ModuleConfig& there = round.Config(port);
        tally.crossed += Text(shown, "serial") != there.serial;
        tally.crossed +=
            !shown[QLatin1String("version")].isNull() && Text(shown, "version") != there.version;
        tally.crossed += !shown[QLatin1String("customer")].isNull() &&
                         Trimmed(Text(shown, "customer")) != Trimmed(there.customer);
    }
    const int named = round.PortOf(requested);
    if (named == 0) return;
    const bool registerCleared = round.Module(named).CustomerRegister() == Stars;
    tally.falseOk += outcome == "cleared" && !registerCleared;
    tally.quietClears += outcome != "cleared" && registerCleared;
    ++tally.outcomes[Kinds[named - 1].name][outcome];
    if (Kinds[named - 1].name == Missing && RetriesCouldClear(round.Module(named).Log())) {
        ++tally.missingClears;
        tally.missingMade += outcome == "cleared";
    }
    tally.started += outcome == "cleared" || outcome == "clear_failed" || outcome == "not_cleared";
    tally.reportedCleared[requested] = outcome == "cleared";
}

QJsonObject ReadJson(const std::string& path) {
    QFile file(QString::fromStdString(path));
    if (!file.open(QIODevice::ReadOnly)) return {};
    return QJsonDocument::fromJson(file.readAll()).object();
}

// Each clear the record holds must have its starting line and its end, and say "cleared"
// exactly where the command line said so.
struct RecordFigures {
    int clears = 0;
    int whole = 0;
    int disagreeing = 0;
};

RecordFigures JudgeRecord(const QJsonObject& record, const Tally& tally) {
    RecordFigures figures;
    for (const QJsonValue& value : record[QLatin1String("clears")].toArray()) {
        const QJsonObject clear = value.toObject();
        ++figures.clears;
        const std::string outcome = Text(clear, "outcome");
        figures.whole += clear[QLatin1String("lines")].toArray().size() == 2 &&
                         (outcome == "cleared" || outcome == "failed" || outcome == "not cleared");
        const auto said = tally.reportedCleared.find(Text(clear, "serial"));
        figures.disagreeing +=
            said == tally.reportedCleared.end() || said->second != (outcome == "cleared");
    }
    return figures;
}

double MedianOf(const std::vector<double>& values, std::size_t from, std::size_t to) {
    return Median(std::vector<double>(values.begin() + static_cast<long>(from),
                                      values.begin() + static_cast<long>(to)));
}

}  // namespace

int main(int argc, char** argv) {
    const int rounds = argc > 1 ? std::max(4, std::atoi(argv[1])) : 20;
    char folder[] = "/tmp/soak_bench.XXXXXX";
    if (mkdtemp(folder) == nullptr) return 1;
    const std::string session = folder;
    for (const char* sub : {"ports", "settings", "own", "record"})
        std::filesystem::create_directories(session + "/" + sub);
    const std::vector<std::string> environment = {
        "RAZIDOZIV_PORT_DIR=" + session + "/ports", "XDG_CONFIG_DIRS=" + session + "/settings",
        "XDG_CONFIG_HOME=" + session + "/own", "RAZIDOZIV_RECORD_DIR=" + session + "/record",
        "RAZIDOZIV_NO_SYSTEM_LOG=1"};

    Tally tally;
    std::vector<double> peaks;
    std::vector<double> times;
    int replugged = 0;
    int unexpectedStatus = 0;
    std::printf("soak_bench: %d rounds of %d clears by serial number, one razidoziv-cli each\n",
                rounds, Ports);
    for (int r = 0; r < rounds; ++r) {
        Round round(session + "/ports", r);
        std::vector<std::string> arguments = {"clear", "--json"};
        for (int port = 1; port <= Ports; ++port) {
            arguments.push_back("--serial");
            arguments.push_back(round.Config(port).serial);
        }
        const std::string output = session + "/round.json";
        const Run run = Spawn(RAZIDOZIV_CLI, arguments, environment, output);
        // Some named modules are never found or never cleared: the status is a failure's.
        unexpectedStatus += !run.ok || run.status == 0 || run.status == 64;
        peaks.push_back(run.peakMb);
        times.push_back(run.ms);
        const QJsonArray shown = ReadJson(output)[QLatin1String("modules")].toArray();
        if (shown.size() != Ports) ++tally.unparsed;
        for (const QJsonValue& module : shown) Judge(module.toObject(), round, tally);
        tally.clears += Ports;
        replugged += round.Replugged();
        std::printf("  round %2d: %7.0f ms, peak %5.1f MB, status %d\n", r + 1, run.ms, run.peakMb,
                    run.status);
        std::fflush(stdout);
    }

    const std::string recordJson = session + "/record.json";
    const Run listed = Spawn(RAZIDOZIV_CLI, {"record", "--json"}, environment, recordJson);
    const RecordFigures record = JudgeRecord(ReadJson(recordJson), tally);

    std::printf("\noutcomes by module (%d named clears):\n", tally.clears);
    for (const auto& [kind, outcomes] : tally.outcomes) {
        std::printf("  %-28s", kind.c_str());
        for (const auto& [outcome, count] : outcomes) std::printf(" %s %d", outcome.c_str(), count);
        std::printf("\n");
    }
    const std::size_t quarter = std::max<std::size_t>(1, peaks.size() / 4);
    std::printf("\n| figure | value | goal |\n|---|---|---|\n");
    std::printf("| crossed fields | %d | 0 |\n", tally.crossed);
    std::printf("| false Ok (cleared, register not all asterisks) | %d | 0 |\n", tally.falseOk);
    std::printf("| register cleared but not reported cleared | %d | (honest failure) |\n",
                tally.quietClears);
    std::printf(
        "| modules missing one request in ten: cleared / the retries could clear | %d / "
        "%d | equal |\n",
        tally.missingMade, tally.missingClears);
    std::printf("| rounds without sixteen modules in the JSON | %d | 0 |\n", tally.unparsed);
    std::printf("| rounds ended Ok or with a usage error | %d | 0 |\n", unexpectedStatus);
    std::printf("| clears in the record, whole | %d of %d | all |\n", record.whole, record.clears);
    std::printf("| clears the command line began / the record holds | %d / %d | equal |\n",
                tally.started, record.clears);
    std::printf("| record clears whose outcome differs from the command line's | %d | 0 |\n",
                record.disagreeing);
    std::printf("| modules plugged in again after hanging up | %d | |\n", replugged);
    std::printf("| round, median | %.0f ms | |\n", Median(times));
    std::printf("| peak memory, first %zu rounds / last %zu (median) | %.1f / %.1f MB | flat |\n",
                quarter, quarter, MedianOf(peaks, 0, quarter),
                MedianOf(peaks, peaks.size() - quarter, peaks.size()));
    std::printf("| record --json of %d clears | %.0f ms, %.1f MB | |\n", record.clears, listed.ms,
                listed.peakMb);
    std::filesystem::remove_all(session);
    const bool sound = tally.crossed == 0 && tally.falseOk == 0 && tally.unparsed == 0 &&
                       tally.missingMade == tally.missingClears && unexpectedStatus == 0 &&
                       record.whole == record.clears && record.clears == tally.started &&
                       record.disagreeing == 0 && listed.ok && listed.status == 0;
    return sound ? 0 : 1;
}
