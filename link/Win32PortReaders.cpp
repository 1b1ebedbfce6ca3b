// Windows opens a port exclusively and tells nothing of who else reads it: a procedure learns
// nothing to keep.
#include "PortReaders.h"

namespace razidoziv {

struct PortReaders::Memory {};

PortReaders::PortReaders() = default;
PortReaders::~PortReaders() = default;

void PortReaders::NextStep() {}

}  // namespace razidoziv
