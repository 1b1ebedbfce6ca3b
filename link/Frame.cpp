/*
 * Builds outgoing frames and checks received ones, both with an XOR checksum written as two
 * uppercase hex digits. StoreReplyByte gathers a reply, VerifyReplyBytes checks it and ReplyText
 * extracts it, all working on the caller's buffer and length.
 */
#include "Frame.h"

#include <algorithm>

namespace razidoziv {

std::uint8_t FrameChecksum(const std::uint8_t* bytes, std::size_t count) {
    // Starting from the start byte lets BuildFrame pass the payload alone: "S01" gives 0x0F ^ 0x53
    // ^ 0x30 ^ 0x31 = 0x5D, sent as "5D".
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
    // Keeps length below 1024, so the next store and the zero ReplyText writes at length stay
    // inside the buffer.
    if (length == static_cast<int>(ReplyBufferSize)) length = 0;
    return value == FrameEnd && buffer[0] == FrameStart;
}

bool VerifyReplyBytes(const ReplyBytes& buffer, int length) {
    // The shortest frame is start byte, two digits and end byte, with an empty payload.
    if (length < 4) return false;
    std::uint8_t sum = 0;  // the start byte and the payload
    for (int i = 0; i <= length - 4; ++i) sum ^= buffer[static_cast<std::size_t>(i)];
    const std::array<char, 2> digits = HexPair(sum);
    return buffer[static_cast<std::size_t>(length - 3)] == static_cast<std::uint8_t>(digits[0]) &&
           buffer[static_cast<std::size_t>(length - 2)] == static_cast<std::uint8_t>(digits[1]);
}

std::string ReplyText(ReplyBytes& buffer, int length) {
    // Stops the search below before any older bytes left past length.
    buffer[static_cast<std::size_t>(length)] = 0;
    const auto end = std::find(buffer.begin(), buffer.end(), std::uint8_t{0});
    return std::string(buffer.begin(), end);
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

}  // namespace razidoziv
