#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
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

// Stores one received byte in a reply buffer (wrapping at its end); true when it completes
// a frame: an end byte in a buffer that starts with the start byte.
bool StoreReplyByte(ReplyBytes& buffer, int& length, std::uint8_t value);
// The checksum digits of the reply in the buffer are those of its start byte and payload.
bool VerifyReplyBytes(const ReplyBytes& buffer, int length);
// Marks the end of a whole reply and gives its text, up to the first zero byte.
std::string ReplyText(ReplyBytes& buffer, int length);

std::uint8_t FrameChecksum(const std::uint8_t* bytes, std::size_t count);
std::array<char, 2> HexPair(std::uint8_t value);

// The whole frame of a payload: start byte, payload, checksum digits, end byte.
std::vector<std::uint8_t> BuildFrame(std::string_view payload);

}  // namespace razidoziv
