#include "Frame.h"

#include <algorithm>
#include <utility>

#include "Clock.h"
#include "SerialPort.h"

namespace razidoziv {

std::array<std::uint8_t, ReplyBufferSize> ReplyBuffer{};
int ReplyLength = 0;
std::string LastReply;

namespace {

std::function<void()> eventPump;

constexpr std::size_t MaxCommandLength = 255;  // the frame's length count has 8 bits

void SendFrame(std::string_view command) {
    const auto* payload = reinterpret_cast<const std::uint8_t*>(command.data());
    const std::array<char, 2> digits = HexPair(FrameChecksum(payload, command.size()));
    SendByte(FrameStart);
    SendBlock(payload, static_cast<int>(command.size()));
    SendByte(static_cast<std::uint8_t>(digits[0]));
    SendByte(static_cast<std::uint8_t>(digits[1]));
    SendByte(FrameEnd);
}

// Stores one received byte; true when it completes a frame.
bool StoreReplyByte(std::uint8_t value) {
    ReplyBuffer[static_cast<std::size_t>(ReplyLength)] = value;
    ++ReplyLength;
    if (ReplyLength == static_cast<int>(ReplyBufferSize)) ReplyLength = 0;
    return value == FrameEnd && ReplyBuffer[0] == FrameStart;
}

// Collects reply bytes until a frame is whole or the time limit passed; the time is taken
// only after an empty read, so a steady stream is read to its end.
bool CollectReply() {
    Clock& clock = LinkClock();
    const std::uint64_t start = clock.NowMs();
    std::uint64_t elapsed = 0;
    while (elapsed <= ReplyTimeLimitMs) {
        std::uint8_t value = 0;
        if (ReadByte(value)) {
            if (StoreReplyByte(value)) return true;
        } else {
            ProcessPendingEvents();
            const std::uint64_t now = clock.NowMs();
            elapsed = now >= start ? now - start : 0;
        }
    }
    return false;
}

}  // namespace

std::uint8_t FrameChecksum(const std::uint8_t* bytes, std::size_t count) {
    std::uint8_t sum = FrameStart;
    for (std::size_t i = 0; i < count; ++i) sum ^= bytes[i];
    return sum;
}

std::array<char, 2> HexPair(std::uint8_t value) {
    static constexpr char Digits[] = "0123456789ABCDEF";
    return {Digits[value >> 4], Digits[value & 0x0F]};
}

bool VerifyReply() {
    const int length = ReplyLength;
    if (length < 4) return false;
    std::uint8_t sum = 0;  // the start byte and the payload
    for (int i = 0; i <= length - 4; ++i) sum ^= ReplyBuffer[static_cast<std::size_t>(i)];
    const std::array<char, 2> digits = HexPair(sum);
    return ReplyBuffer[static_cast<std::size_t>(length - 3)] ==
               static_cast<std::uint8_t>(digits[0]) &&
           ReplyBuffer[static_cast<std::size_t>(length - 2)] ==
               static_cast<std::uint8_t>(digits[1]);
}

bool Transact(std::string_view command) {
    ReplyBuffer.fill(0);
    ReplyLength = 0;
    if (command.size() > MaxCommandLength) return false;
    SendFrame(command);
    if (!CollectReply()) return false;
    ReplyBuffer[static_cast<std::size_t>(ReplyLength)] = 0;
    const auto end = std::find(ReplyBuffer.begin(), ReplyBuffer.end(), std::uint8_t{0});
    LastReply.assign(ReplyBuffer.begin(), end);
    return VerifyReply();
}

std::vector<std::uint8_t> BuildFrame(std::string_view payload) {
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(payload.data());
    const std::array<char, 2> digits = HexPair(FrameChecksum(bytes, payload.size()));
    std::vector<std::uint8_t> frame;
    frame.reserve(payload.size() + 4);
    frame.push_back(FrameStart);
    frame.insert(frame.end(), bytes, bytes + payload.size());
    frame.push_back(static_cast<std::uint8_t>(digits[0]));
    frame.push_back(static_cast<std::uint8_t>(digits[1]));
    frame.push_back(FrameEnd);
    return frame;
}

std::function<void()> SetEventPump(std::function<void()> pump) {
    return std::exchange(eventPump, std::move(pump));
}

void ProcessPendingEvents() {
    if (eventPump) eventPump();
}

void ResetReplyState() {
    ReplyBuffer.fill(0);
    ReplyLength = 0;
    LastReply.clear();
}

}  // namespace razidoziv
