#pragma once

#include <string>

namespace razidoziv {

// The program's texts are UTF-8; Windows' wide calls take UTF-16.
std::wstring WideOfUtf8(const std::string& text);
std::string Utf8OfWide(const std::wstring& text);

}  // namespace razidoziv
