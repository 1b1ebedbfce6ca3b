// The Chinese texts are GB2312 and Big5 bytes; Windows converts them with its own code pages
// (936 and 950, CP1252 for English), through UTF-16.
#include <windows.h>

#include <cctype>
#include <optional>
#include <string>

#include "CodePage.h"

namespace razidoziv {

namespace {

struct NamedCodePage {
    const char* name;
    UINT codePage;
};

constexpr NamedCodePage CodePages[] = {
    {"UTF-8", CP_UTF8},
    {"CP1252", 1252},
    {"GB2312", 936},
    {"BIG5", 950},
};

constexpr wchar_t ReplacementCharacter = L'\xFFFD';

bool SameName(const char* a, const char* b) {
    for (; *a != '\0' && *b != '\0'; ++a, ++b) {
        if (std::toupper(static_cast<unsigned char>(*a)) !=
            std::toupper(static_cast<unsigned char>(*b)))
            return false;
    }
    return *a == *b;
}

std::optional<UINT> CodePageOf(const char* name) {
    for (const NamedCodePage& known : CodePages) {
        if (SameName(known.name, name)) return known.codePage;
    }
    return std::nullopt;
}

// False where a byte sequence is not a character of the code page.
bool ToWide(std::string_view input, UINT codePage, std::wstring& output) {
    output.clear();
    if (input.empty()) return true;
    const int length = static_cast<int>(input.size());
    const int size =
        ::MultiByteToWideChar(codePage, MB_ERR_INVALID_CHARS, input.data(), length, nullptr, 0);
    if (size <= 0) return false;
    output.resize(static_cast<std::size_t>(size));
    return ::MultiByteToWideChar(codePage, MB_ERR_INVALID_CHARS, input.data(), length,
                                 output.data(), size) == size;
}

// False where a character has no place in the code page (no near look-alike is taken).
bool FromWide(std::wstring_view input, UINT codePage, std::string& output) {
    output.clear();
    if (input.empty()) return true;
    const bool utf8 = codePage == CP_UTF8;
    const DWORD flags = utf8 ? WC_ERR_INVALID_CHARS : WC_NO_BEST_FIT_CHARS;
    BOOL usedDefault = FALSE;
    BOOL* noted = utf8 ? nullptr : &usedDefault;
    const int length = static_cast<int>(input.size());
    const int size =
        ::WideCharToMultiByte(codePage, flags, input.data(), length, nullptr, 0, nullptr, noted);
    if (size <= 0 || usedDefault) return false;
    output.resize(static_cast<std::size_t>(size));
    return ::WideCharToMultiByte(codePage, flags, input.data(), length, output.data(), size,
                                 nullptr, noted) == size &&
           !usedDefault;
}

// The next character's UTF-16 from the shortest run of bytes that decodes; none when no run
// of up to four bytes does.
std::size_t DecodeNext(std::string_view input, UINT codePage, std::wstring& character) {
    for (std::size_t length = 1; length <= 4 && length <= input.size(); ++length) {
        if (ToWide(input.substr(0, length), codePage, character)) return length;
    }
    return 0;
}

}  // namespace

bool ConvertEncoding(std::string_view input, const char* fromCode, const char* toCode,
                     std::string& output) {
    output.clear();
    const std::optional<UINT> from = CodePageOf(fromCode);
    const std::optional<UINT> to = CodePageOf(toCode);
    std::wstring wide;
    if (!from || !to || !ToWide(input, *from, wide)) return false;
    if (FromWide(wide, *to, output)) return true;
    output.clear();
    return false;
}

std::string DecodeToUtf8(std::string_view input, const char* fromCode) {
    const std::optional<UINT> from = CodePageOf(fromCode);
    if (!from) return {};
    std::wstring wide;
    std::wstring character;
    while (!input.empty()) {
        const std::size_t used = DecodeNext(input, *from, character);
        wide += used > 0 ? character : std::wstring(1, ReplacementCharacter);
        input.remove_prefix(used > 0 ? used : 1);
    }
    std::string output;
    FromWide(wide, CP_UTF8, output);
    return output;
}

}  // namespace razidoziv
