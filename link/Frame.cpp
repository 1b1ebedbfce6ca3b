#include "Frame.h"

#include <algorithm>
#include <utility>

#include "Clock.h"
#include "SerialPort.h"

namespace razidoziv {

ReplyBytes ReplyBuffer{};
int ReplyLength = 0;
std::string LastReply;

namespace {

std::function<void()> eventPump;

// The start byte, the payload, each checksum digit and the end byte go out in writes of their
// own, each with its pause; false as soon as one of them does not go out.
bool SendFrame(std::string_view command) {
    const std::vector<std::uint8_t> frame = BuildFrame(command);
    const std::size_t digits = frame.size() - 3;
    return SendByte(frame.front()) &&
           SendBlock(frame.data() + 1, static_cast<int>(command.size())) &&
           SendByte(frame[digits]) && SendByte(frame[digits + 1]) && SendByte(frame.back());
}

std::uint64_t Since(std::uint64_t start, std::uint64_t now) {
    return now >= start ? now - start : 0;
}

// Collects reply bytes until a frame is whole or the time is up. After an empty read the try
// ends once the limit has passed; while bytes keep coming it may run on for the grace, so a
// reply flowing at the limit can finish, but no stream holds it longer. The window's events
// run after every empty read and at least every EventIntervalMs while bytes come.
bool CollectReply() {
    Clock& clock = LinkClock();
    const std::uint64_t start = clock.NowMs();
    std::uint64_t eventsRan = start;
    while (true) {
        std::uint8_t value = 0;
        const bool received = ReadByte(value);
        if (received && StoreReplyByte(ReplyBuffer, ReplyLength, value)) return true;
        if (!received || Since(eventsRan, clock.NowMs()) >= EventIntervalMs) {
            ProcessPendingEvents();
            eventsRan = clock.NowMs();
        }
        const std::uint64_t limit = ReplyTimeLimitMs + (received ? ReplyGraceMs : 0);
        if (Since(start, clock.NowMs()) > limit) return false;
    }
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

bool StoreReplyByte(ReplyBytes& buffer, int& length, std::uint8_t value) {
    buffer[static_cast<std::size_t>(length)] = value;
    ++length;
    if (length == static_cast<int>(ReplyBufferSize)) length = 0;
    return value == FrameEnd && buffer[0] == FrameStart;
}

bool VerifyReplyBytes(const ReplyBytes& buffer, int length) {
    if (length < 4) return false;
    std::uint8_t sum = 0;  // the start byte and the payload
    for (int i = 0; i <= length - 4; ++i) sum ^= buffer[static_cast<std::size_t>(i)];
    const std::array<char, 2> digits = HexPair(sum);
    return buffer[static_cast<std::size_t>(length - 3)] == static_cast<std::uint8_t>(digits[0]) &&
           buffer[static_cast<std::size_t>(length - 2)] == static_cast<std::uint8_t>(digits[1]);
}

std::string ReplyText(ReplyBytes& buffer, int length) {
    buffer[static_cast<std::size_t>(length)] = 0;
    const auto end = std::find(buffer.begin(), buffer.end(), std::uint8_t{0});
    return std::string(buffer.begin(), end);
}

bool VerifyReply() {
    return VerifyReplyBytes(ReplyBuffer, ReplyLength);
}

bool Transact(std::string_view command) {
    ReplyBuffer.fill(0);
    ReplyLength = 0;
    if (command.size() > MaxCommandLength) return false;
    // Nothing that came before the request can be its reply: a late or doubled answer to an
    // earlier one would otherwise pass for it.
    DiscardInput();
    if (!SendFrame(command)) {
        // A line that takes no bytes gets no reply to wait for; the window still gets its turn.
        ProcessPendingEvents();
        return false;
    }
    if (!CollectReply()) return false;
    LastReply = ReplyText(ReplyBuffer, ReplyLength);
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
