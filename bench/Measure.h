/*
 * Helpers for the benches' figures: clock intervals as milliseconds, the median of repeated runs,
 * and the CPU time a thread has used.
 */
#pragma once

#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <vector>

namespace razidoziv::bench {

inline double Milliseconds(std::chrono::steady_clock::duration duration) {
    return std::chrono::duration<double, std::milli>(duration).count();
}

// Takes its own copy, because sorting reorders it. An even count gives the mean of the middle two,
// so 4, 1, 3, 2 gives 2.5; an empty list gives 0.
inline double Median(std::vector<double> values) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    const std::size_t middle = values.size() / 2;
    return values.size() % 2 != 0 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

// CPU time of the calling thread, user and system together.
inline double ThreadCpuMs() {
    rusage usage{};
    getrusage(RUSAGE_THREAD, &usage);
    const auto ms = [](const timeval& t) { return t.tv_sec * 1000.0 + t.tv_usec / 1000.0; };
    return ms(usage.ru_utime) + ms(usage.ru_stime);
}

}  // namespace razidoziv::bench
