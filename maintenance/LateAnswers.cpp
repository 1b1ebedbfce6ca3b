#include "LateAnswers.h"

#include <algorithm>

#include "Frame.h"
#include "TextMarks.h"
#include "Translation.h"

namespace razidoziv {
namespace {

// {PORT}, {LINE}, {MS} and {LIMIT} stand for the port, its line setting, how late the module
// answered at the least and the limit, in milliseconds.
constexpr const char* English = QT_TRANSLATE_NOOP(
    "LateAnswers",
    "a module answered on {PORT} at {LINE}, but {MS} ms or more after each request; the limit "
    "is {LIMIT} ms");

}  // namespace

// A reply found waiting was read later than it came: it tells how late the module is only
// where none was read as it came.
void LateAnswers::NoteFrom(const PortLink& link) {
    for (const LateReply& late : link.cameLate) {
        const auto place = std::find_if(answers_.begin(), answers_.end(), [&](const LateAnswer& a) {
            return a.port.device == late.device && a.lineSettings == late.settings;
        });
        const auto ms = static_cast<unsigned>(late.afterMs);
        if (place == answers_.end()) {
            answers_.push_back({{late.portNumber, late.device}, late.settings, ms, late.timed});
        } else if (late.timed && !place->timed) {
            place->afterMs = ms;
            place->timed = true;
        } else if (late.timed == place->timed) {
            place->afterMs = std::min(place->afterMs, ms);
        }
    }
}

std::string LateAnswers::Hint(int language) const {
    std::string hint;
    for (const LateAnswer& answer : answers_) {
        if (!hint.empty()) hint += '\n';
        hint += LateAnswerWords(answer, language);
    }
    return hint;
}

std::string LateAnswerWords(const LateAnswer& answer, int language) {
    std::string text = Translated("LateAnswers", English, language);
    text = Replaced(text, "{PORT}", PortName(answer.port));
    text = Replaced(text, "{LINE}", answer.lineSettings);
    text = Replaced(text, "{MS}", std::to_string(answer.afterMs));
    return Replaced(text, "{LIMIT}", std::to_string(ReplyTimeLimitMs));
}

}  // namespace razidoziv
