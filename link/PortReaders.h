#pragma once

#include <memory>

namespace razidoziv {

// What a procedure has learnt of the other programs that read its ports: the window's
// procedures keep one in their loop, a run of the command line one for the whole run. Each
// device opened on this thread while one lives is asked about once, at its first open: between
// its opens the tool holds the port alone, and a look per open would only repeat the first.
// Devices first opened in the same step, between two waits of a loop (every port of a scan of
// all ports), share one look at the system's processes. One made while another lives on the
// thread is part of that one's procedure and keeps nothing of its own. Without one, every
// open looks anew. Windows tells nothing of readers: there it knows nothing.
class PortReaders {
  public:
    PortReaders();
    ~PortReaders();
    PortReaders(const PortReaders&) = delete;
    PortReaders& operator=(const PortReaders&) = delete;

    // A loop waited: a device opened for the first time from now on is looked at anew.
    void NextStep();

    struct Memory;

  private:
    std::unique_ptr<Memory> memory_;  // empty when part of an outer one's procedure
};

}  // namespace razidoziv
