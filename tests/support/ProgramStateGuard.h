#pragma once

namespace razidoziv::test {

// Puts every program-wide state back as a fresh program has it: port closed, the system's
// serial device and clock, the settings and the language at their defaults with the system's
// settings store, no port map, the record of clears in the system's folders. Does so at
// construction and again at destruction. (The reply state is each link's own.)
class ProgramStateGuard {
  public:
    ProgramStateGuard();
    ~ProgramStateGuard();
    ProgramStateGuard(const ProgramStateGuard&) = delete;
    ProgramStateGuard& operator=(const ProgramStateGuard&) = delete;
};

void ResetProgramState();

}  // namespace razidoziv::test
