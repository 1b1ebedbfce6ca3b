// record_bench: razidoziv-cli record on a machine's record of 100 000 lines (the clears of
// years at a busy bench): wall time and peak memory of the whole program, as text (each clear,
// and each line) and as JSON, with everything shown and with filters that keep few. Medians of
// several runs. Not a test; run it on a quiet machine.
//
//   record_bench [RUNS] [LINES]   (default 5 runs of each, 100000 lines)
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

// Lines as the programs write them: three modules in turn, starting then an outcome with the
// clear's id and the adapter, a customer register now and then with a comma, quotes or a line
// break that the record quotes.
// Written to the file as it is made, so that the bench stays small: a program it starts shares
// its memory until it runs, and would count the bench's peak as its own.
std::size_t MakeRecord(int lines, const std::string& path) {
    std::ofstream file(path, std::ios::binary);
    std::string text = razidoziv::ClearRecordHeader();
    std::size_t size = 0;
    const char* customers[] = {"TELQUIN DEMO CUSTOMER 00000001", "ACME, Ltd", "Say \"hi\"",
                               "line\r\nbreak"};
    for (int i = 0; i < lines; ++i) {
        razidoziv::ClearRecordEntry entry;
        const int clear = i / 2;
        const int day = 1 + clear / 2000 % 28;
        const int seconds = clear % 2000 * 40 + i % 2;
        char time[40];
        std::snprintf(time, sizeof time, "2026-%02d-%02dT%02d:%02d:%02d.%03dZ", 1 + clear / 56000,
                      day, seconds / 3600, seconds / 60 % 60, seconds % 60, i % 1000);
        entry.time = time;
        entry.user = i % 3 == 0 ? "ann" : "bob";
        entry.machine = "bench-7";
        entry.face =
            i % 4 < 2 ? razidoziv::ProgramFace::Window : razidoziv::ProgramFace::CommandLine;
        entry.port = 1 + clear % 16;
        entry.device = "/dev/ttyUSB0";
        entry.line = "19200,e,8,1";
        entry.serial = "MK2" + std::to_string(10000 + clear % 5000);
        entry.version = "03.20-01";
        entry.customer = customers[clear % 4];
        entry.event = i % 2 == 0 ? "starting" : (clear % 50 == 0 ? "failed" : "cleared");
        if (i % 2 != 0) entry.check = razidoziv::ClearCheck::ReadBack;
        char id[40];
        std::snprintf(id, sizeof id, "%08x-7d1e-4c2a-9b3f-%012x", clear, clear * 7919);
        entry.clear = id;
        entry.adapterLink = "/dev/serial/by-id/usb-FTDI_FT232R_USB_UART_A10K3ZQ1-if00-port0";
        entry.adapterUsb = "0403:6001";
        entry.adapterProduct = "FTDI FT232R USB UART";
        entry.adapterSerial = "A10K3ZQ1";
        text += razidoziv::ClearRecordLine(entry);
        if (text.size() > (1 << 16)) {
            file << text;
            size += text.size();
            text.clear();
        }
    }
    file << text;
    return size + text.size();
}

std::vector<std::string> Environment(const std::string& session) {
    std::vector<std::string> variables;
    variables.push_back("RAZIDOZIV_RECORD_DIR=" + session + "/machine");
    variables.push_back("XDG_DATA_HOME=" + session + "/data");
    variables.push_back("XDG_CONFIG_DIRS=" + session + "/settings");
    variables.push_back("XDG_CONFIG_HOME=" + session + "/own");
    return variables;
}

}  // namespace

int main(int argc, char** argv) {
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    const int lines = argc > 2 ? std::max(1, std::atoi(argv[2])) : 100000;

    std::string pattern = (std::filesystem::temp_directory_path() / "record-bench-XXXXXX");
    if (mkdtemp(pattern.data()) == nullptr) return 1;
    const std::string session = pattern;
    std::filesystem::create_directories(session + "/machine");
    const std::size_t size = MakeRecord(lines, session + "/machine/clears.csv");

    std::printf("record_bench: %d lines, %.1f MB; medians of %d runs\n", lines, size / 1e6, runs);
    std::printf("%-44s %10s %10s %7s\n", "razidoziv-cli", "time ms", "peak MB", "status");
    const std::vector<std::pair<const char*, std::vector<std::string>>> cases = {
        {"record (each clear, text)", {"record"}},
        {"record --lines (every line, text)", {"record", "--lines"}},
        {"record --json (every clear and line)", {"record", "--json"}},
        {"record --serial MK214999 (10 clears)", {"record", "--serial", "MK214999"}},
        {"record --since 2026-01-25 (the last days)", {"record", "--since", "2026-01-25"}},
        {"--version (start-up alone)", {"--version"}},
    };
    int failed = 0;
    for (const auto& [name, arguments] : cases) {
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
        std::printf("%-44s %10.1f %10.1f %7d\n", name, Median(times), Median(peaks), status);
    }
    std::filesystem::remove_all(session);
    return failed == 0 ? 0 : 1;
}
