#include "TextMarks.h"

namespace razidoziv {

std::string Replaced(std::string text, const std::string& mark, const std::string& value) {
    const std::size_t at = text.find(mark);
    if (at != std::string::npos) text.replace(at, mark.size(), value);
    return text;
}

}  // namespace razidoziv
