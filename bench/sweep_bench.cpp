// sweep_bench: times the scan's sweep over COM1..COM16 with a silent port that opens and with
// no port at all, and prints the figures beside their goals. Not a test.
#include <stdlib.h>
#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>

#include "Measure.h"
#include "ModuleView.h"
#include "PtyModule.h"
#include "Scan.h"
#include "Settings.h"
#include "Texts.h"

namespace {

using namespace razidoziv;
using namespace razidoziv::bench;
using Clock = std::chrono::steady_clock;

constexpr double TryMs = 259.0;  // 9 ms of pauses and the 250 ms reply limit
constexpr int SilentTries = 24;  // 12 line settings, 2 tries each

// A window that shows nothing; the procedure runs as it does behind the real one.
class QuietView final : public ModuleView {
  public:
    void SetCaption(Panel, const std::string&) override {}
    void SetIndicator(IndicatorColour) override {}
    void SetBusy(bool) override {}
    void SetWindowEnabled(bool) override {}
    void SetHourglass(bool) override {}
    void ProcessPendingEvents() override {}
    void Tone(int, int) override {}
    void SetMsgHint(const std::string&) override {}
};

struct Sweep {
    double wallMs = 0;
    double cpuMs = 0;
};

// One scan from no known place: the whole sweep, ending in "not found".
Sweep TimeScan() {
    QuietView view;
    const double cpuBefore = ThreadCpuMs();
    const auto start = Clock::now();
    const ModuleScan scan = ScanModule(view, {});
    if (scan.finding.found) {
        std::fprintf(stderr, "sweep_bench: a module answered on COM%d\n", scan.finding.port.number);
        std::exit(1);
    }
    Sweep sweep;
    sweep.wallMs = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    sweep.cpuMs = ThreadCpuMs() - cpuBefore;
    return sweep;
}

const char* Verdict(bool met) {
    return met ? "met" : "MISSED";
}

}  // namespace

int main() {
    std::string folder = (std::filesystem::temp_directory_path() / "sweep-bench-XXXXXX").string();
    if (mkdtemp(folder.data()) == nullptr) {
        std::perror("sweep_bench: mkdtemp");
        return 1;
    }
    const std::string ports = folder + "/ports";
    std::filesystem::create_directories(ports);
    setenv("RAZIDOZIV_PORT_DIR", ports.c_str(), 1);
    setenv("XDG_CONFIG_DIRS", (folder + "/settings").c_str(), 1);
    setenv("XDG_CONFIG_HOME", (folder + "/own").c_str(), 1);
    BuildTextTable();

    const Sweep empty = TimeScan();

    sim::ModuleConfig config;
    config.compareSpeedOnly = true;
    config.faults.silent["S01"] = -1;
    sim::PtyModule module(config);
    std::string error;
    if (!module.Start(error) || !module.LinkAs(ports + "/COM7")) {
        std::fprintf(stderr, "sweep_bench: cannot start the simulated module: %s\n", error.c_str());
        return 1;
    }
    const Sweep silent = TimeScan();
    const std::size_t frames = module.Log().size();
    module.Stop();
    std::filesystem::remove_all(folder);

    const double reference = SilentTries * TryMs;
    const double ratio = silent.wallMs / reference;
    const double cpuShare = 100.0 * silent.cpuMs / silent.wallMs;
    std::printf("sweep_bench: a scan with no known place, COM1..COM16\n\n");
    std::printf("%-44s %9.1f ms  %6.3fx of %.0f ms   goal <= 1.02x   %s\n",
                "one openable silent port (COM7)", silent.wallMs, ratio, reference,
                Verdict(ratio <= 1.02));
    std::printf("%-44s %9zu\n", "  S01 frames the silent port received", frames);
    std::printf("%-44s %9.2f ms  %18s   goal < 20 ms     %s\n", "no port opens (16 absent ports)",
                empty.wallMs, "", Verdict(empty.wallMs < 20));
    std::printf("%-44s %9.2f %%   %18s   goal <= 3 %%      %s\n", "CPU of the sweeping thread",
                cpuShare, "", Verdict(cpuShare <= 3));
    return frames == SilentTries ? 0 : 1;
}
