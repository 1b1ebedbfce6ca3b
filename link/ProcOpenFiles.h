#pragma once

// The open files of the system's processes, as Linux shows them in /proc: what fuser reads to
// find who holds a device.
#include <sys/types.h>

#include <functional>

namespace razidoziv {

// Calls each(pid) for every process but the one passed over (0: none), until it returns false.
void EachProcess(int passedOver, const std::function<bool(int pid)>& each);

// Calls each(descriptor, device) for every descriptor of the process that leads to a
// character device in /dev, until it returns false. False when the process's files may not be
// read (another user's, without privileges).
bool EachOpenDevice(int pid, const std::function<bool(const char* descriptor, dev_t device)>& each);

// Whether the open file behind the process's descriptor reads: read-only or read-write, not
// write-only and not a mere name (O_PATH).
bool DescriptorReads(int pid, const char* descriptor);

}  // namespace razidoziv
