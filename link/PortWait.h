#pragma once

#include <vector>

namespace razidoziv {

// Waits until one of the handles (SerialPort::WaitHandle) has input or the time is up, in
// one wait for all of them (poll on POSIX, WaitForMultipleObjects on Windows); ready[i] tells
// whether handles[i] has input. Returns at once when a signal interrupts the wait.
void WaitForInput(const std::vector<int>& handles, unsigned timeoutMs, std::vector<bool>& ready);

}  // namespace razidoziv
