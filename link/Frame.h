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

extern std::array<std::uint8_t, ReplyBufferSize> ReplyBuffer;
extern int ReplyLength;
extern std::string LastReply;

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
