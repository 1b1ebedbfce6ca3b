#pragma once

namespace razidoziv::test {

// Puts the link's program-wide state back as a fresh program has it: port closed, the
// system's serial device and clock, no event pump, empty reply state. Does so at
// construction and again at destruction.
class LinkStateGuard {
  public:
    LinkStateGuard();
    ~LinkStateGuard();
    LinkStateGuard(const LinkStateGuard&) = delete;
    LinkStateGuard& operator=(const LinkStateGuard&) = delete;
};

void ResetLinkState();

}  // namespace razidoziv::test
