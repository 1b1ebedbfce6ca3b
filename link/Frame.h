#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace razidoziv {

inline constexpr std::uint8_t FrameStart = 0x0F;
inline constexpr std::uint8_t FrameEnd = 0x0D;
inline constexpr std::size_t ReplyBufferSize = 1024;
inline constexpr unsigned ReplyTimeLimitMs = 250;
// A reply still flowing when the limit passes may finish within this much more time; bytes
// that keep coming after that end the try all the same.
inline constexpr unsigned ReplyGraceMs = 50;
// While bytes keep coming, the window's pending events still run at least this often.
inline constexpr unsigned EventIntervalMs = 20;
inline constexpr std::size_t MaxCommandLength = 255;  // the frame's length count has 8 bits

using ReplyBytes = std::array<std::uint8_t, ReplyBufferSize>;

extern ReplyBytes ReplyBuffer;
extern int ReplyLength;
extern std::string LastReply;

// The reply of one port when several are worked at once: the same buffer, length and text
// as the window's program-wide reply, kept per port.
struct ReplyFrame {
    ReplyBytes buffer{};
    int length = 0;
    std::string text;  // the last reply that arrived whole, up to its first zero byte
};

// Stores one received byte in a reply buffer (wrapping at its end); true when it completes
// a frame: an end byte in a buffer that starts with the start byte.
bool StoreReplyByte(ReplyBytes& buffer, int& length, std::uint8_t value);
// The checksum digits of the reply in the buffer are those of its start byte and payload.
bool VerifyReplyBytes(const ReplyBytes& buffer, int length);
// Marks the end of a whole reply and gives its text, up to the first zero byte.
std::string ReplyText(ReplyBytes& buffer, int length);

std::uint8_t FrameChecksum(const std::uint8_t* bytes, std::size_t count);
std::array<char, 2> HexPair(std::uint8_t value);
bool VerifyReply();
bool Transact(std::string_view command);

// The whole frame of a payload: start byte, payload, checksum digits, end byte.
std::vector<std::uint8_t> BuildFrame(std::string_view payload);

// Lets pending window events run while a transaction waits; does nothing until set.
// Returns the pump it replaces.
std::function<void()> SetEventPump(std::function<void()> pump);
void ProcessPendingEvents();

// Empties the reply state (tests).
void ResetReplyState();

}  // namespace razidoziv
