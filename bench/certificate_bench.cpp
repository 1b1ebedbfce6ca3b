// certificate_bench: razidoziv-cli certificate of 100 clears (100 modules, each cleared once,
// read back): wall time and peak memory of the whole program, the drawing program included, and
// the size of the PDF, in English and in Chinese (whose font is the larger). Medians of several
// runs. Not a test; run it on a quiet machine.
//
//   certificate_bench [RUNS] [CLEARS]   (default 3 runs of each, 100 clears)
#include <stdlib.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "ClearRecord.h"
#include "Measure.h"
#include "Spawn.h"

namespace {

using razidoziv::bench::Median;

using razidoziv::bench::Run;
using razidoziv::bench::Spawn;

// Both MakeRecord and main take their serials from here, so each --serial argument names a module
// that the record holds. Clear 0 is MK300000 and clear 99 is MK300099.
std::string Serial(int clear) {
    return "MK" + std::to_string(300000 + clear);
}

// Each module's clear, its starting line and its outcome, as razidoziv-cli writes them.
std::string MakeRecord(int clears) {
    // The header comes first, then two lines for each clear, its starting line directly before its
    // outcome.
    std::string text = razidoziv::ClearRecordHeader();
    for (int clear = 0; clear < clears; ++clear) {
        for (const char* event : {"starting", "cleared"}) {
            razidoziv::ClearRecordEntry entry;
            char time[40];
            const bool outcome = event[0] == 'c';
            // Clears are a minute apart from 08:00, and the outcome follows its start by 1.61 s:
            // clear 75 starts at 09:15:00.120 and is cleared at 09:15:01.730.
            std::snprintf(time, sizeof time, "2026-12-15T%02d:%02d:%02d.%03dZ", 8 + clear / 60,
                          clear % 60, outcome ? 1 : 0, outcome ? 730 : 120);
            entry.time = time;
            entry.user = "ann";
            entry.machine = "bench-7";
            entry.face = razidoziv::ProgramFace::CommandLine;
            // Sixteen ports are used in rotation, the port counted from 1 and the device from 0:
            // clear 17 is on port 2 and /dev/ttyUSB1.
            entry.port = 1 + clear % 16;
            entry.device = "/dev/ttyUSB" + std::to_string(clear % 16);
            entry.line = "19200,e,8,1";
            entry.serial = Serial(clear);
            entry.version = "03.20-01";
            entry.customer = "TELQUIN DEMO CUSTOMER " + std::to_string(10000000 + clear);
            entry.event = event;
            // Only the outcome carries a check; the starting line keeps the entry's default.
            if (outcome) entry.check = razidoziv::ClearCheck::ReadBack;
            char id[40];
            // Built from the clear's number alone, so both lines of a clear share one id while
            // different clears differ. Clear 2 begins with 00000002 and ends with 000000003dde,
            // which is 2 * 7919 in hex.
            std::snprintf(id, sizeof id, "%08x-7d1e-4c2a-9b3f-%012x", clear, clear * 7919);
            entry.clear = id;
            entry.adapterLink = "/dev/serial/by-id/usb-FTDI_FT232R_USB_UART_A10K3ZQ1-if00-port0";
            entry.adapterUsb = "0403:6001";
            entry.adapterProduct = "FTDI FT232R USB UART";
            entry.adapterSerial = "A10K3ZQ1";
            text += razidoziv::ClearRecordLine(entry);
        }
    }
    return text;
}

// These paths must agree with the places where main writes clears.csv and RaziDoziv.conf. All of
// them lie below the session folder, so removing that folder at the end takes them along.
std::vector<std::string> Environment(const std::string& session) {
    std::vector<std::string> variables;
    variables.push_back("RAZIDOZIV_RECORD_DIR=" + session + "/machine");
    variables.push_back("XDG_DATA_HOME=" + session + "/data");
    variables.push_back("XDG_CONFIG_DIRS=" + session + "/settings");
    variables.push_back("XDG_CONFIG_HOME=" + session + "/own");
    // The bench's own record, not the machine's journal.
    variables.push_back("RAZIDOZIV_NO_SYSTEM_LOG=1");
    return variables;
}

}  // namespace

int main(int argc, char** argv) {
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;
    const int clears = argc > 2 ? std::max(1, std::atoi(argv[2])) : 100;

    std::string pattern = (std::filesystem::temp_directory_path() / "certificate-bench-XXXXXX");
    if (mkdtemp(pattern.data()) == nullptr) return 1;
    const std::string session = pattern;
    std::filesystem::create_directories(session + "/machine");
    std::filesystem::create_directories(session + "/settings/TELQUIN");
    std::ofstream(session + "/machine/clears.csv", std::ios::binary) << MakeRecord(clears);
    std::ofstream(session + "/settings/TELQUIN/RaziDoziv.conf")
        << "[Certificate]\nOrganisation=\"ACME Recycling Ltd, Bench 7\"\n";

    std::vector<std::string> serials;
    for (int clear = 0; clear < clears; ++clear) {
        serials.push_back("--serial");
        serials.push_back(Serial(clear));
    }
    std::printf("certificate_bench: %d clears of %d modules; medians of %d runs\n", clears, clears,
                runs);
    std::printf("%-34s %10s %10s %10s %7s\n", "razidoziv-cli certificate", "time ms", "peak MB",
                "file KB", "status");
    int failed = 0;
    for (const char* language : {"english", "chinesegb", "chinesebig5"}) {
        const std::string file = session + "/certificate-" + language + ".pdf";
        // Each run after the first writes over the last one's file.
        std::vector<std::string> arguments = {"certificate", "--language", language,
                                              "--force",     "--output",   file};
        arguments.insert(arguments.end(), serials.begin(), serials.end());
        std::vector<double> times;
        std::vector<double> peaks;
        int status = -1;
        for (int i = 0; i < runs; ++i) {
            const Run run = Spawn(RAZIDOZIV_CLI, arguments, Environment(session));
            if (!run.ok) {
                ++failed;
                continue;
            }
            times.push_back(run.ms);
            peaks.push_back(run.peakMb);
            status = run.status;
        }
        std::error_code error;
        const auto size = std::filesystem::file_size(file, error);
        std::printf("%-34s %10.1f %10.1f %10.1f %7d\n", language, Median(times), Median(peaks),
                    error ? 0.0 : static_cast<double>(size) / 1024.0, status);
        if (status != 0 || error) ++failed;
    }
    std::filesystem::remove_all(session);
    return failed == 0 ? 0 : 1;
}
