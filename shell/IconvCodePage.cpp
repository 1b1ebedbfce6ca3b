// The Chinese texts are GB2312 and Big5 bytes, converted from readable source and back for the
// screen; POSIX systems convert with iconv.
#include <iconv.h>

#include <cerrno>
#include <string>
#include <utility>

#include "CodePage.h"

namespace razidoziv {

namespace {

constexpr std::string_view ReplacementCharacter = "\xEF\xBF\xBD";

class Converter {
  public:
    Converter(const char* fromCode, const char* toCode) : handle_(iconv_open(toCode, fromCode)) {}
    ~Converter() {
        if (valid()) iconv_close(handle_);
    }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;

    bool valid() const { return handle_ != reinterpret_cast<iconv_t>(-1); }

    // Runs the input through, growing the output as needed. An undecodable byte ends the
    // conversion, or with replace it becomes U+FFFD and the conversion goes on.
    bool Run(std::string_view input, bool replace, std::string& output) {
        char* in = const_cast<char*>(input.data());
        std::size_t inLeft = input.size();
        std::string buffer(input.size() * 4 + 16, '\0');
        std::size_t done = 0;
        while (true) {
            char* out = buffer.data() + done;
            std::size_t outLeft = buffer.size() - done;
            const std::size_t result =
                iconv(handle_, inLeft ? &in : nullptr, &inLeft, &out, &outLeft);
            done = buffer.size() - outLeft;
            if (result != static_cast<std::size_t>(-1)) {
                if (inLeft == 0) break;
                continue;
            }
            if (errno == E2BIG) {
                buffer.resize(buffer.size() * 2);
            } else if (replace && inLeft > 0) {
                buffer.replace(done, ReplacementCharacter.size(), ReplacementCharacter);
                done += ReplacementCharacter.size();
                ++in;
                --inLeft;
                if (buffer.size() - done < 16) buffer.resize(buffer.size() * 2);
            } else {
                return false;
            }
        }
        buffer.resize(done);
        output = std::move(buffer);
        return true;
    }

  private:
    iconv_t handle_;
};

}  // namespace

bool ConvertEncoding(std::string_view input, const char* fromCode, const char* toCode,
                     std::string& output) {
    output.clear();
    Converter converter(fromCode, toCode);
    return converter.valid() && converter.Run(input, false, output);
}

std::string DecodeToUtf8(std::string_view input, const char* fromCode) {
    std::string output;
    Converter converter(fromCode, "UTF-8");
    if (converter.valid()) converter.Run(input, true, output);
    return output;
}

}  // namespace razidoziv
