// win32_wait_bench: the CPU one PortLoop uses while it works silent ports. Each port asks its
// module for its serial number again and again and the module never answers, so the loop
// spends nearly all its time waiting, as a scan past silent ports does. Not a test:
// scripts/windows-wait-bench runs it under Wine and adds the Wine server's CPU.
//
//   win32_wait_bench PORTS SECONDS   works COM1 to COM<PORTS> for SECONDS
#include <windows.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

#include "PortLink.h"
#include "PortLoop.h"

namespace {

using Clock = std::chrono::steady_clock;

double ProcessCpuMs() {
    FILETIME created{}, exited{}, kernel{}, user{};
    if (!::GetProcessTimes(::GetCurrentProcess(), &created, &exited, &kernel, &user)) return -1;
    const auto ms = [](const FILETIME& time) {
        return ((static_cast<ULONGLONG>(time.dwHighDateTime) << 32) | time.dwLowDateTime) / 10000.0;
    };
    return ms(kernel) + ms(user);
}

struct Tries {
    int made = 0;
    int answered = 0;
};

razidoziv::Task<bool> AskUntil(razidoziv::PortLink& link, Clock::time_point end, Tries& tries) {
    while (Clock::now() < end) {
        const bool answered = co_await razidoziv::RequestSerial(link);
        ++tries.made;
        if (answered) ++tries.answered;
    }
    co_return true;
}

}  // namespace

int main(int argc, char** argv) {
    const int ports = argc == 3 ? std::atoi(argv[1]) : 0;
    const int seconds = argc == 3 ? std::atoi(argv[2]) : 0;
    if (ports < 1 || ports > 16 || seconds < 1) {
        std::fprintf(stderr, "usage: win32_wait_bench PORTS(1-16) SECONDS\n");
        return 64;
    }
    razidoziv::PortLoop loop;
    std::vector<std::unique_ptr<razidoziv::PortLink>> links;
    for (int number = 1; number <= ports; ++number) {
        links.push_back(std::make_unique<razidoziv::PortLink>(loop));
        if (!links.back()->port.Open(number, "57600,e,8,1")) {
            std::fprintf(stderr, "win32_wait_bench: COM%d did not open\n", number);
            return 1;
        }
    }
    std::vector<Tries> tries(links.size());
    std::vector<razidoziv::Task<bool>> tasks;
    tasks.reserve(links.size());
    const double cpuBefore = ProcessCpuMs();
    const auto start = Clock::now();
    const auto end = start + std::chrono::seconds(seconds);
    for (std::size_t i = 0; i < links.size(); ++i) {
        tasks.push_back(AskUntil(*links[i], end, tries[i]));
    }
    for (razidoziv::Task<bool>& task : tasks) loop.Start(task);
    loop.Run();
    const double wallMs = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    const double cpuMs = ProcessCpuMs() - cpuBefore;
    int made = 0, answered = 0;
    for (const Tries& each : tries) {
        made += each.made;
        answered += each.answered;
    }
    for (auto& link : links) link->port.Close();
    std::printf("ports %d: %d tries, %d answered, wall %.0f ms, program cpu %.0f ms\n", ports, made,
                answered, wallMs, cpuMs);
    return answered == 0 ? 0 : 1;
}
