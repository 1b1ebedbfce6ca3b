#pragma once

#include <string>
#include <vector>

#include "BenchPort.h"
#include "PortLink.h"

namespace razidoziv {

// A module that answered on a port at a line setting, but only after its tries had given up:
// a slow module, told apart from no module at all.
struct LateAnswer {
    BenchPort port;
    std::string lineSettings;
    unsigned afterMs = 0;  // the module answered at least this long after its requests
    bool timed = false;    // of a reply read as it came
};

// The replies a link passed over as late, by port and line setting, in the order they came.
class LateAnswers {
  public:
    void NoteFrom(const PortLink& link);
    bool empty() const { return answers_.empty(); }
    const std::vector<LateAnswer>& answers() const { return answers_; }

    // One line per place in the language (0, 1, 2), UTF-8; empty when nothing came late.
    std::string Hint(int language) const;

  private:
    std::vector<LateAnswer> answers_;
};

// What the operator is told of one: where, and how late against the limit; UTF-8.
std::string LateAnswerWords(const LateAnswer& answer, int language);

}  // namespace razidoziv
