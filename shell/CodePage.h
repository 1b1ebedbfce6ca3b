#pragma once

#include <string>
#include <string_view>

namespace razidoziv {

// Encodings are named as iconv names them: "UTF-8", "CP1252", "GB2312", "BIG5".

// Converts the whole text; false, with output empty, when an encoding is unknown or a
// character has no place in the other encoding.
bool ConvertEncoding(std::string_view input, const char* fromCode, const char* toCode,
                     std::string& output);

// Decodes to UTF-8 whatever comes, a byte that does not decode becoming U+FFFD: module
// replies are shown even when they hold bytes the language's encoding does not know.
std::string DecodeToUtf8(std::string_view input, const char* fromCode);

}  // namespace razidoziv
