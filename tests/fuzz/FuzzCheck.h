#pragma once

#include <cstdio>

namespace razidoziv::fuzz {

// A check of a fuzz target: when it fails, says which and traps, so libFuzzer keeps the input
// and the replay of a saved corpus fails.
inline void Check(const char* target, bool holds, const char* what) {
    if (holds) return;
    std::fprintf(stderr, "%s: check failed: %s\n", target, what);
    std::fflush(stderr);
    __builtin_trap();
}

}  // namespace razidoziv::fuzz
