#pragma once

namespace razidoziv::test {

// The link's part of ResetProgramState: port closed, the system's serial device and clock, no port
// map. On its own only for test programs built without the
// application shell (the Windows link tests); every other fixture uses ProgramStateGuard.
void ResetLinkState();

class LinkStateGuard {
  public:
    LinkStateGuard() { ResetLinkState(); }
    ~LinkStateGuard() { ResetLinkState(); }
    LinkStateGuard(const LinkStateGuard&) = delete;
    LinkStateGuard& operator=(const LinkStateGuard&) = delete;
};

}  // namespace razidoziv::test
