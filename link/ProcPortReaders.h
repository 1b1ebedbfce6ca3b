#pragma once

#include <sys/types.h>

namespace razidoziv {

// Whether a process other than this one has the character device open for reading (read-only
// or read-write), as far as this user may look into other processes: such a process takes the
// module's replies away, whether or not it locks the port. While a PortReaders lives on this
// thread, the first answer for a device stands there.
bool ReadByAnotherProcess(dev_t device);

}  // namespace razidoziv
