#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace razidoziv {

// Text from outside (a module's bytes, a device's or another program's words) as a terminal may
// be given it: every control character, C0, DEL and C1, is shown as an escape (\n, \r, \t,
// otherwise \xHH), and so is a byte that is not part of UTF-8, so that nothing retitles, wipes
// or moves about the terminal and no line is forged.
std::string ShownOnTerminal(std::string_view text);
void AppendShownOnTerminal(std::string& out, std::string_view text);

// The length of the UTF-8 sequence at text[at] (at < text.size()), its code point in code; 0
// when the bytes there are not one (a stray continuation, an overlong form, a surrogate, past
// U+10FFFF, or cut short).
std::size_t Utf8SequenceLength(std::string_view text, std::size_t at, unsigned& code);

// Whether the bytes are UTF-8 throughout, by the same reading.
bool IsUtf8(std::string_view text);

}  // namespace razidoziv
