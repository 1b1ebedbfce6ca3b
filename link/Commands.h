#pragma once

#include <string>
#include <string_view>

namespace razidoziv {

inline constexpr std::string_view CmdSerial = "S01";
inline constexpr std::string_view CmdVersion = "V01";
inline constexpr std::string_view CmdCustomer = "G06";
inline constexpr std::string_view CmdClear = "F06********************************";
inline constexpr int SerialReplyLength = 15;

// The three letters that name a request's command ("F06" for the clear), and the four of them.
inline constexpr std::size_t CommandCodeLength = 3;
constexpr std::string_view CommandCode(std::string_view command) {
    return command.substr(0, CommandCodeLength);
}
inline constexpr std::string_view CommandCodes[] = {CommandCode(CmdSerial), CommandCode(CmdVersion),
                                                    CommandCode(CmdCustomer),
                                                    CommandCode(CmdClear)};

inline constexpr std::size_t SerialFieldLength = 8;
inline constexpr std::size_t VersionFieldLength = 8;
inline constexpr std::size_t CustomerFieldLength = 30;

// Characters from position 5 of a reply (position 1 is the start byte), as far as it reaches.
std::string ReplyField(const std::string& reply, std::size_t length);

}  // namespace razidoziv
