// A system without a log the program knows: the record of clears alone keeps the clears.
#include "ClearEventLog.h"

namespace razidoziv {

bool SendToSystemLog(const ClearEvent&) {
    return false;
}

}  // namespace razidoziv
