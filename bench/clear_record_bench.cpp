// clear_record_bench: the time a clear spends on its records, beside the same clear with the record
// of clears alone. A clear writes two events (starting, then the outcome); each is a CSV line
// put on disk (fdatasync) and, where a journal listens, a journal entry. Medians of many clears;
// the first clear, which opens libsystemd, apart. Not a test; run it on a quiet machine, once
// with a journal and once without (or beside tests/journal/in-private-journal, as root).
//
//   clear_record_bench [CLEARS] [FOLDER]   clears to time (default 200); the records go in a new
//                                    folder below FOLDER (default the temporary folder)
#include <stdlib.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "ClearEventLog.h"
#include "ClearRecord.h"
#include "Measure.h"

namespace {

using Clock = std::chrono::steady_clock;
using namespace razidoziv;
using razidoziv::bench::Median;
using razidoziv::bench::Milliseconds;

// The demo's module, as a scan of COM5 read it, cleared by the command line.
ClearRecordEntry DemoModule() {
    ClearRecordEntry entry;
    entry.face = ProgramFace::CommandLine;
    entry.port = 5;
    entry.line = "57600,e,8,1";
    entry.serial = "MK200417";
    entry.version = "03.20-01";
    entry.customer = "TELQUIN DEMO CUSTOMER 00000001";
    return entry;
}

// One clear's records: the starting line and event, then the outcome's.
double RecordsOfOneClear() {
    const auto start = Clock::now();
    ClearRecord record;
    if (!record.Start(DemoModule()) || !record.Finish(true)) {
        std::fprintf(stderr, "clear_record_bench: the record did not take a line\n");
        std::exit(1);
    }
    return Milliseconds(Clock::now() - start);
}

// The same two lines, written as the record writes them, without the system's log.
double LinesOfOneClear(const std::string& path) {
    ClearRecordEntry entry = DemoModule();
    const auto start = Clock::now();
    for (const char* event : {"starting", "cleared"}) {
        entry.time = "2026-12-15T22:30:01.123Z";
        entry.event = event;
        RecordFailure failure;
        if (!AppendToRecord(path, ClearRecordHeader(), ClearRecordLine(entry), failure)) {
            std::fprintf(stderr, "clear_record_bench: %s did not take a line\n", path.c_str());
            std::exit(1);
        }
    }
    return Milliseconds(Clock::now() - start);
}

// The two journal entries of a clear alone.
double EventsOfOneClear() {
    ClearRecordEntry entry;
    entry.serial = DemoModule().serial;
    entry.customer = DemoModule().customer;
    const auto start = Clock::now();
    for (const char* event : {"starting", "cleared"}) {
        entry.event = event;
        SendToSystemLog(ClearRecordEvent(entry));
    }
    return Milliseconds(Clock::now() - start);
}

}  // namespace

int main(int argc, char** argv) {
    const int clears = argc > 1 ? std::atoi(argv[1]) : 200;
    std::string pattern =
        ((argc > 2 ? std::filesystem::path(argv[2]) : std::filesystem::temp_directory_path()) /
         "record-bench-XXXXXX")
            .string();
    if (clears < 1 || mkdtemp(pattern.data()) == nullptr) {
        std::fprintf(stderr, "usage: clear_record_bench [CLEARS] [FOLDER]\n");
        return 2;
    }
    const std::filesystem::path folder = pattern;
    SetClearRecordFolders((folder / "machine").string(), (folder / "own").string());

    struct stat socket {};
    const bool journal = stat("/run/systemd/journal/socket", &socket) == 0;
    const double firstEvents = EventsOfOneClear();
    const double first = RecordsOfOneClear();
    std::vector<double> both, alone, events;
    for (int i = 0; i < clears; ++i) {
        both.push_back(RecordsOfOneClear());
        alone.push_back(LinesOfOneClear((folder / "alone.csv").string()));
        events.push_back(EventsOfOneClear());
    }
    std::printf("records of one clear (two events), median of %d, in %s%s:\n", clears,
                folder.c_str(), journal ? "" : " (no journal socket on this machine)");
    std::printf("  record of clears and journal  %8.3f ms\n", Median(both));
    std::printf("  record of clears alone        %8.3f ms\n", Median(alone));
    std::printf("  journal entries alone         %8.3f ms\n", Median(events));
    std::printf(
        "first clear of a program: journal entries %.3f ms (libsystemd opened where a journal "
        "listens), "
        "records %.3f ms\n",
        firstEvents, first);
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
    return 0;
}
