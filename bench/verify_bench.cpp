// verify_bench: razidoziv-cli record --verify on a machine's record of 1 000 000 lines and their
// 1 000 000 journal entries: wall time and peak memory of the whole program (getrusage's
// ru_maxrss of the child) and its CPU time, with every line matching, with one line in a hundred
// changed, and as JSON; beside it, in the same run, journalctl -o export reading the same file
// (the floor: sd-journal reading every entry), and both of them for one module of ten clears
// (--serial, the journal's own match). Medians of several runs. Not a test; run it on a quiet
// machine.
//
// The entries are not sent through journald: its rate limit (RateLimitBurst=10000 per 30 s a
// service, by default) would drop most of them, and sending them one by one takes minutes.
// They are written as a journal export stream and turned into a collector's journal file by
// systemd-journal-remote, as a fleet's collector holds them, and read with --journal-dir: the
// same sd-journal reading as the machine's journal.
//
//   verify_bench [RUNS] [LINES]   (default 3 runs of each, 1000000 lines)
//
// With VERIFY_BENCH_KEEP set, the record and the journal files are left in the temporary
// folder, to be verified again by hand.
#include <stdlib.h>
#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "ClearRecord.h"
#include "JournalExport.h"
#include "Measure.h"
#include "Spawn.h"

namespace {

using razidoziv::bench::Median;
using razidoziv::test::AppendExportField;
using razidoziv::test::ClearMessageId;

// Where the entries say the program was: named to the verification with --trusted-program.
constexpr char Program[] = "/opt/bench/bin/razidoziv-cli";
constexpr char BootId[] = "4b2f0e6c1d2a4e6f8a9b0c1d2e3f4a5b";

using razidoziv::bench::Run;
using razidoziv::bench::Spawn;

// The module of ten clears among the others (one clear in 50 000 of a million lines' 500 000).
constexpr char RareSerial[] = "MK299999";
constexpr int RareEvery = 50000;

// The lines as the programs write them, and their entries as journald would have kept them:
// 5 000 modules in turn, and RareSerial now and then, starting then an outcome, a customer
// register now and then with a comma, quotes or a line break. Every hundredth line is written
// changed when asked. Written out as they are made, so the bench itself stays small.
void MakeRecordAndExport(int lines, bool changed, std::ofstream& recordFile,
                         std::ofstream& streamFile) {
    std::string record = razidoziv::ClearRecordHeader();
    std::string stream;
    const char* customers[] = {"TELQUIN DEMO CUSTOMER 00000001", "ACME, Ltd", "Say \"hi\"",
                               "line\r\nbreak"};
    const std::uint64_t start = 1796000000000000;  // microseconds since 1970, late 2026
    for (int i = 0; i < lines; ++i) {
        razidoziv::ClearRecordEntry entry;
        const int clear = i / 2;
        const std::uint64_t at = start + static_cast<std::uint64_t>(i) * 20000000 + 1000 * (i % 7);
        const std::time_t seconds = static_cast<std::time_t>(at / 1000000);
        std::tm utc{};
        gmtime_r(&seconds, &utc);
        char time[80];
        std::snprintf(time, sizeof time, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", utc.tm_year + 1900,
                      utc.tm_mon + 1, utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec,
                      static_cast<int>(at / 1000 % 1000));
        entry.time = time;
        entry.user = "root";
        entry.machine = "bench-7";
        entry.face = razidoziv::ProgramFace::CommandLine;
        entry.port = 1 + clear % 16;
        entry.device = "/dev/ttyUSB" + std::to_string(clear % 4);
        entry.line = "19200,e,8,1";
        entry.serial =
            clear % RareEvery == 7 ? RareSerial : "MK2" + std::to_string(10000 + clear % 5000);
        entry.version = "03.20-01";
        entry.customer = customers[clear % 4];
        entry.event = i % 2 == 0 ? "starting" : (clear % 50 == 0 ? "failed" : "cleared");
        if (i % 2 != 0) entry.check = razidoziv::ClearCheck::ReadBack;
        if (entry.event == "failed") {
            entry.reason = "no_confirmation";
            entry.detail = "the module did not confirm the clear";
        }
        char id[48];
        std::snprintf(id, sizeof id, "6f1c1e1a-0000-4000-8000-%012d", clear);
        entry.clear = id;
        entry.adapterLink = "/dev/serial/by-id/usb-FTDI_FT232R_USB_UART_A10K5X" +
                            std::to_string(clear % 4) + "-if00-port0";
        entry.adapterUsb = "0403:6001";
        entry.adapterProduct = "FTDI FT232R USB UART";
        entry.adapterSerial = "A10K5X" + std::to_string(clear % 4);

        const razidoziv::ClearEvent event = razidoziv::ClearRecordEvent(entry);
        stream += "__REALTIME_TIMESTAMP=" + std::to_string(at) + '\n';
        stream += "__MONOTONIC_TIMESTAMP=" + std::to_string(at - start + 1000000) + '\n';
        stream += std::string("_BOOT_ID=") + BootId + '\n';
        AppendExportField(stream, "MESSAGE", event.message);
        stream += std::string("MESSAGE_ID=") + ClearMessageId(entry.event) + '\n';
        stream += std::string("PRIORITY=") + (entry.event == "failed" ? "3" : "5") + '\n';
        stream += "SYSLOG_IDENTIFIER=" + event.program + '\n';
        for (const razidoziv::ClearEventField& field : event.fields)
            AppendExportField(stream, field.name, field.value);
        stream += "_PID=" + std::to_string(1000 + clear % 30000) + "\n_UID=0\n_GID=0\n";
        stream += std::string("_COMM=razidoziv-cli\n_EXE=") + Program + "\n\n";

        if (changed && i % 100 == 50) entry.customer = "CHANGED";
        record += razidoziv::ClearRecordLine(entry);
        if (stream.size() > (1u << 20)) {
            recordFile << record;
            streamFile << stream;
            record.clear();
            stream.clear();
        }
    }
    recordFile << record;
    streamFile << stream;
}

// A session: the record in machine/, the collector's journal file in collected/.
bool MakeSession(const std::string& session, int lines, bool changed, double& importMs,
                 double& journalMb) {
    std::filesystem::create_directories(session + "/machine");
    std::filesystem::create_directories(session + "/collected");
    {
        std::ofstream record(session + "/machine/clears.csv", std::ios::binary);
        std::ofstream stream(session + "/export", std::ios::binary);
        MakeRecordAndExport(lines, changed, record, stream);
        if (!record.flush() || !stream.flush()) return false;
    }
    const Run imported = Spawn(JOURNAL_REMOTE,
                               {"--output=" + session + "/collected/remote.journal",
                                "--split-mode=none", session + "/export"},
                               {});
    importMs = imported.ms;
    std::filesystem::remove(session + "/export");
    journalMb = 0;
    for (const auto& file : std::filesystem::directory_iterator(session + "/collected"))
        journalMb += file.file_size() / 1e6;
    return imported.ok && imported.status == 0;
}

}  // namespace

int main(int argc, char** argv) {
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;
    const int lines = argc > 2 ? std::max(2, std::atoi(argv[2])) : 1000000;

    std::string pattern = (std::filesystem::temp_directory_path() / "verify-bench-XXXXXX");
    if (mkdtemp(pattern.data()) == nullptr) return 1;
    const std::string root = pattern;
    int failed = 0;
    std::printf("verify_bench: %d lines and their %d entries; medians of %d runs\n", lines, lines,
                runs);
    std::printf("%-46s %9s %9s %9s %7s\n", "program", "time ms", "CPU ms", "peak MB", "status");
    // Before this process grows with the record: a spawned child's peak counts the parent's
    // pages until it runs its own program.
    const Run start = Spawn(RAZIDOZIV_CLI, {"--version"}, {});
    std::printf("%-46s %9.1f %9.1f %9.1f %7d\n", "--version (start-up alone)", start.ms,
                start.cpuMs, start.peakMb, start.status);
    for (const bool changed : {false, true}) {
        const std::string session = root + (changed ? "/changed" : "/matching");
        double importMs = 0;
        double journalMb = 0;
        if (!MakeSession(session, lines, changed, importMs, journalMb)) {
            std::printf("systemd-journal-remote could not write the collector's file\n");
            ++failed;
            continue;
        }
        const std::vector<std::string> environment = {
            "RAZIDOZIV_RECORD_DIR=" + session + "/machine", "XDG_DATA_HOME=" + session + "/data",
            "XDG_CONFIG_DIRS=" + session + "/settings", "XDG_CONFIG_HOME=" + session + "/own"};
        const std::vector<std::string> verify = {
            "record", "--verify", "--journal-dir", session + "/collected", "--trusted-program",
            Program};
        struct Case {
            std::string name;
            std::string program;
            std::vector<std::string> arguments;
            int status;
        };
        const std::string collected = session + "/collected";
        std::vector<Case> cases = {
            {changed ? "record --verify (1 line in 100 changed)" : "record --verify (all match)",
             RAZIDOZIV_CLI, verify, changed ? 4 : 0}};
        std::vector<std::string> json = verify;
        json.push_back("--json");
        cases.push_back({changed ? "record --verify --json (1 in 100 changed)"
                                 : "record --verify --json (all match)",
                         RAZIDOZIV_CLI, json, changed ? 4 : 0});
        if (!changed) {
            cases.push_back({"journalctl -D -o export (every entry)",
                             JOURNALCTL,
                             {"--directory", collected, "-o", "export", "--no-pager"},
                             0});
            std::vector<std::string> serial = verify;
            serial.insert(serial.end(), {"--serial", RareSerial});
            cases.push_back(
                {std::string("record --verify --serial (ten clears)"), RAZIDOZIV_CLI, serial, 0});
            cases.push_back({"journalctl -D RAZIDOZIV_SERIAL= -o export",
                             JOURNALCTL,
                             {"--directory", collected, "-o", "export", "--no-pager",
                              std::string("RAZIDOZIV_SERIAL=") + RareSerial},
                             0});
        }
        for (const auto& [name, program, arguments, expected] : cases) {
            std::vector<double> times;
            std::vector<double> cpu;
            std::vector<double> peaks;
            int status = -1;
            for (int i = 0; i < runs; ++i) {
                const Run run = Spawn(program, arguments, environment);
                if (!run.ok) {
                    ++failed;
                    continue;
                }
                times.push_back(run.ms);
                cpu.push_back(run.cpuMs);
                peaks.push_back(run.peakMb);
                status = run.status;
            }
            std::printf("%-46s %9.1f %9.1f %9.1f %7d\n", name.c_str(), Median(times), Median(cpu),
                        Median(peaks), status);
            if (status != expected) ++failed;
        }
        if (!changed) {
            std::printf(
                "(collector's journal files %.1f MB, written by systemd-journal-remote in "
                "%.0f ms)\n",
                journalMb, importMs);
        }
    }
    if (std::getenv("VERIFY_BENCH_KEEP") == nullptr) std::filesystem::remove_all(root);
    return failed == 0 ? 0 : 1;
}
