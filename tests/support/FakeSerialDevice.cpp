/*
 * Plays a serial port from a queue of bytes, each readable from a given clock time, and logs
 * opens, writes and reads for the test to check. Both read methods go through TakeByte, which
 * keeps the read logs and charges the clock for a byte; they differ in what an empty read costs. A
 * write that goes through is logged and then handed to onWrite, which can queue the reply to it.
 */
#include "FakeSerialDevice.h"

#include <memory>

#include "SerialPort.h"

namespace razidoziv::test {

FakeSerialDevice& UseFakeSerialDevice(ScriptedClock& clock) {
    auto owned = std::make_unique<FakeSerialDevice>(clock);
    // Taken before the move; the object stays where it is and only its owner changes.
    FakeSerialDevice& device = *owned;
    UseSerialDevice(std::move(owned));
    return device;
}

void FakeSerialDevice::QueueInput(std::string_view bytes, std::uint64_t fromMs) {
    for (char c : bytes) input_.push_back({static_cast<std::uint8_t>(c), fromMs});
}

void FakeSerialDevice::QueueInput(const std::vector<std::uint8_t>& bytes, std::uint64_t fromMs) {
    for (std::uint8_t value : bytes) input_.push_back({value, fromMs});
}

std::vector<std::uint8_t> FakeSerialDevice::Written() const {
    std::vector<std::uint8_t> all;
    for (const auto& write : writes) all.insert(all.end(), write.begin(), write.end());
    return all;
}

bool FakeSerialDevice::Open(const std::string& path) {
    openedPaths.push_back(path);
    if (openFailure_ != OpenFailure::None) return false;
    open = true;
    return true;
}

bool FakeSerialDevice::Write(const std::uint8_t* bytes, std::size_t count) {
    // With failWritesFrom at 2, two writes pass and the third fails. A failed write adds nothing
    // to writes, so later ones fail too.
    if (failWritesFrom >= 0 && static_cast<int>(writes.size()) >= failWritesFrom) {
        ++failedWrites;
        return false;
    }
    writes.emplace_back(bytes, bytes + count);
    writeTimesMs.push_back(clock_.NowMs());
    bytesReadBeforeWrite.push_back(readBytes.size());
    if (onWrite) onWrite(*this, writes.back());
    return true;
}

// Only bytes that have arrived by now are dropped; those still on their way come later.
void FakeSerialDevice::DiscardInput() {
    ++discardCount;
    const std::uint64_t now = clock_.NowMs();
    std::erase_if(input_, [now](const Incoming& byte) { return byte.fromMs <= now; });
}

bool FakeSerialDevice::ReadByte(std::uint8_t& value) {
    if (TakeByte(value)) return true;
    ++emptyReads;
    clock_.SleepMs(1);
    return false;
}

bool FakeSerialDevice::ReadWaiting(std::uint8_t& value) {
    if (TakeByte(value)) return true;
    ++emptyReads;
    return false;
}

bool FakeSerialDevice::TakeByte(std::uint8_t& value) {
    if (reads++ == 0) firstReadMs = clock_.NowMs();
    readTriesMs.push_back(clock_.NowMs());
    // Only the front byte is looked at: one due at 50 ms holds back a byte queued behind it for 10
    // ms.
    if (!input_.empty() && input_.front().fromMs <= clock_.NowMs()) {
        value = input_.front().value;
        readFromMs.push_back(input_.front().fromMs);
        input_.pop_front();
    } else if (input_.empty() && !endless.empty()) {
        value = endless[endlessAt_++ % endless.size()];
        readFromMs.push_back(clock_.NowMs());
    } else {
        return false;
    }
    lastRead = value;
    readAtMs.push_back(clock_.NowMs());
    readBytes.push_back(value);
    // Charged after the logging, so readAtMs holds the time before the byte's own cost.
    clock_.AdvanceUs(byteReadCostUs);
    return true;
}

void FakeSerialDevice::Close() {
    ++closeCount;
    open = false;
}

}  // namespace razidoziv::test
