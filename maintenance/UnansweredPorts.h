#pragma once

#include <string>
#include <vector>

#include "BenchPort.h"
#include "LateAnswers.h"
#include "PortScan.h"

namespace razidoziv {

// A port that opened but where no module answered.
struct SilentPort {
    BenchPort port;
    int settingsTried = 0;  // fewer than the table holds when the port stopped opening
};

// The ports a scan that found no module went through in vain: those with no device, and those
// that opened but stayed silent. They tell the operator where the module was looked for.
class UnansweredPorts {
  public:
    // Notes a port where nothing was found; a port that only refused to open is not noted
    // (the ports passed over tell of it), nor one where a module answered too late.
    void Note(const PortFinding& finding);
    // Leaves out the silent ports where a module answered, if too late.
    void Forget(const LateAnswers& late);
    bool empty() const { return absent_.empty() && silent_.empty(); }
    const std::vector<BenchPort>& absent() const { return absent_; }
    const std::vector<SilentPort>& silent() const { return silent_; }

    // The absent ports on one line, a line per silent port, then what to check; in the
    // language (0, 1, 2), UTF-8; empty when nothing was noted.
    std::string Hint(int language) const;

  private:
    std::vector<BenchPort> absent_;
    std::vector<SilentPort> silent_;
};

}  // namespace razidoziv
