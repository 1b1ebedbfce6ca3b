#include "SettingsFileText.h"

#include <array>
#include <string>
#include <utility>

namespace razidoziv {

namespace {

constexpr std::array<std::u16string_view, 2> BinaryPrefixes = {u"@Variant(", u"@DateTime("};
constexpr std::size_t LongestPrefix = 10;

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

int OctalDigit(char c) {
    return c >= '0' && c <= '7' ? c - '0' : -1;
}

// The start of one value as Qt decodes it; only its first characters matter.
class ValueStart {
  public:
    void Begin() { text_.clear(); }

    void Add(char16_t c) {
        if (text_.size() < LongestPrefix) text_ += c;
    }

    bool IsBinary() const {
        for (const std::u16string_view prefix : BinaryPrefixes) {
            if (std::u16string_view(text_).substr(0, prefix.size()) == prefix) return true;
        }
        return false;
    }

  private:
    std::u16string text_;
};

bool HalfOfAPair(char16_t c) {
    return c >= 0xD800 && c <= 0xDFFF;
}

// The escapes that stand for one character, as Qt reads them.
constexpr std::array<std::pair<char, char16_t>, 11> CharacterEscapes = {{{'a', u'\a'},
                                                                         {'b', u'\b'},
                                                                         {'f', u'\f'},
                                                                         {'n', u'\n'},
                                                                         {'r', u'\r'},
                                                                         {'t', u'\t'},
                                                                         {'v', u'\v'},
                                                                         {'"', u'"'},
                                                                         {'?', u'?'},
                                                                         {'\'', u'\''},
                                                                         {'\\', u'\\'}}};

// The digits from file[i] on, in the base, folded into 16 bits as Qt folds them; i goes past
// them.
char16_t FoldedNumber(std::string_view file, std::size_t& i, char16_t code, int (*digit)(char),
                      int base) {
    for (; i < file.size() && digit(file[i]) >= 0; ++i) {
        code = static_cast<char16_t>(code * base + digit(file[i]));
    }
    return code;
}

// The escape after a backslash at file[i] (i past the backslash): what it adds, if anything,
// and where the text goes on; halfPair when it makes half of a UTF-16 pair. Qt's escapes: the C
// letters, \x and hex digits, octal digits (both folded into 16 bits), a line end (a continued
// line), anything else dropped.
std::size_t ReadEscape(std::string_view file, std::size_t i, ValueStart& value, bool& halfPair) {
    if (i >= file.size()) return i;
    const char c = file[i++];
    for (const auto& [letter, character] : CharacterEscapes) {
        if (c == letter) {
            value.Add(character);
            return i;
        }
    }
    const bool hex = c == 'x' && i < file.size() && HexDigit(file[i]) >= 0;
    if (hex || OctalDigit(c) >= 0) {
        const char16_t code =
            hex ? FoldedNumber(file, i, 0, HexDigit, 16)
                : FoldedNumber(file, i, static_cast<char16_t>(OctalDigit(c)), OctalDigit, 8);
        value.Add(code);
        halfPair = halfPair || HalfOfAPair(code);
        return i;
    }
    // A continued line: "\r\n" and "\n\r" are one line end.
    if ((c == '\n' || c == '\r') && i < file.size() && (file[i] == '\n' || file[i] == '\r') &&
        file[i] != c) {
        ++i;
    }
    return i;
}

}  // namespace

bool HoldsValueNotText(std::string_view file) {
    ValueStart value;
    bool halfPair = false;
    std::size_t i = 0;
    while (i < file.size()) {
        const char c = file[i++];
        switch (c) {
            case '=':
            case ',':
            case '\n':
            case '\r':
                if (value.IsBinary()) return true;
                value.Begin();
                break;
            case '\\':
                i = ReadEscape(file, i, value, halfPair);
                if (halfPair) return true;
                break;
            // Quotes add nothing, and Qt skips spaces before a value and after a quote.
            case '"':
            case ' ':
            case '\t':
                break;
            default:
                // A byte beyond ASCII may be held back by Qt's decoder and land later.
                if (static_cast<unsigned char>(c) < 0x80) value.Add(static_cast<char16_t>(c));
                break;
        }
    }
    return value.IsBinary();
}

}  // namespace razidoziv
