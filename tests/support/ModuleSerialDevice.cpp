/*
 * Plays serial ports in memory: AddModule puts a simulated module behind a path, Open selects the
 * path, and Write hands bytes to that module and queues its answers, each byte stamped with the
 * time it arrives. The read methods release a byte once the clock has reached its stamp. Stamps
 * never fall from the front of the queue to the back, so looking at the front byte is enough.
 */
#include "ModuleSerialDevice.h"

#include <algorithm>

namespace razidoziv::test {

sim::MarlokModule& ModuleSerialDevice::AddModule(const std::string& path, sim::ModuleConfig config,
                                                 LineSettings startLine) {
    // A second call for the same path replaces the module and mends a hung-up line; references to
    // the earlier module end here.
    Place& place = places_[path];
    place.module = std::make_unique<sim::MarlokModule>(std::move(config));
    place.line = startLine;
    place.hungUp = false;
    return *place.module;
}

sim::MarlokModule* ModuleSerialDevice::ModuleAt(const std::string& path) {
    const auto found = places_.find(path);
    return found == places_.end() ? nullptr : found->second.module.get();
}

void ModuleSerialDevice::SetOpenFailure(const std::string& path, OpenFailure failure,
                                        std::string text) {
    failures_[path] = {failure, std::move(text)};
}

LineSettings ModuleSerialDevice::LineAt(const std::string& path) const {
    const auto found = places_.find(path);
    return found == places_.end() ? LineSettings{} : found->second.line;
}

bool ModuleSerialDevice::Open(const std::string& path) {
    openedPaths.push_back(path);
    openPath_.clear();
    input_.clear();
    failureText_.clear();
    const auto failure = failures_.find(path);
    const auto place = places_.find(path);
    // A failure set to None counts as no failure, so a test can lift an earlier one that way.
    if (failure != failures_.end() && failure->second.first != OpenFailure::None) {
        failure_ = failure->second.first;
        failureText_ = failure->second.second;
    } else if (place == places_.end() || place->second.hungUp) {
        failure_ = OpenFailure::NoDevice;
    } else {
        failure_ = OpenFailure::None;
        openPath_ = path;
        return true;
    }
    return false;
}

void ModuleSerialDevice::ApplyLineSettings(const LineSettings& settings) {
    // The settings belong to the path, not to the opening, so they outlast Close.
    if (!openPath_.empty()) places_[openPath_].line = settings;
}

bool ModuleSerialDevice::Write(const std::uint8_t* bytes, std::size_t count) {
    if (openPath_.empty()) return false;
    Place& place = places_[openPath_];
    if (place.hungUp) return false;
    const std::uint64_t now = clock_.NowMs();
    // Only the first byte of a write is looked at; a 0x0F further on in the same block is not
    // recorded.
    if (count > 0 && bytes[0] == 0x0F) frameStartsMs.push_back(now);
    for (const sim::ModuleAnswer& answer : place.module->Receive(bytes, count, place.line, now)) {
        // Replies leave in the order of their requests: none before the one ahead of it.
        std::uint64_t from = now + answer.delayMs;
        // At time 100, an answer delayed by 50 arrives at 150; a following one delayed by 10 would
        // arrive at 110 and is held to 150.
        if (!input_.empty()) from = std::max(from, input_.back().fromMs);
        for (std::uint8_t value : answer.bytes) input_.push_back({value, from});
        // The bytes of this answer are queued already and can still be read; later answers are
        // dropped, and further writes and openings of the path fail.
        if (answer.hangUp) {
            place.hungUp = true;
            break;
        }
    }
    return true;
}

// Only bytes that have arrived by now are dropped; those still on their way come later.
void ModuleSerialDevice::DiscardInput() {
    const std::uint64_t now = clock_.NowMs();
    std::erase_if(input_, [now](const Incoming& byte) { return byte.fromMs <= now; });
}

bool ModuleSerialDevice::ReadByte(std::uint8_t& value) {
    if (!input_.empty() && input_.front().fromMs <= clock_.NowMs()) {
        value = input_.front().value;
        input_.pop_front();
        return true;
    }
    // An empty try costs 1 ms, so a caller that polls until a deadline gets there even on a clock
    // that moves only when told to.
    clock_.SleepMs(1);
    return false;
}

bool ModuleSerialDevice::ReadWaiting(std::uint8_t& value) {
    if (input_.empty() || input_.front().fromMs > clock_.NowMs()) return false;
    value = input_.front().value;
    input_.pop_front();
    return true;
}

void ModuleSerialDevice::Close() {
    ++closeCount;
    openPath_.clear();
    input_.clear();
}

}  // namespace razidoziv::test
