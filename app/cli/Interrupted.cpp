#include "Interrupted.h"

#include <cstdio>

#include "ProgramSignals.h"
#include "ProgressBoard.h"
#include "TextMarks.h"
#include "Translation.h"

namespace razidoziv::cli {
namespace {

struct Words {
    const char* command;        // {COMMAND}: its name, as typed
    const char* clearBefore;    // a clear before F06 went out
    const char* clearAfter;     // a clear after F06 went out
    const char* leftToService;  // a clear through razidozivd, which goes on without the caller
};

constexpr Words English = {
    QT_TRANSLATE_NOOP("Interrupted", "razidoziv-cli: {COMMAND} interrupted."),
    QT_TRANSLATE_NOOP(
        "Interrupted",
        "razidoziv-cli: clear interrupted before F06 went out to the module: nothing was cleared."),
    QT_TRANSLATE_NOOP(
        "Interrupted",
        "razidoziv-cli: clear interrupted after F06 went out to the module, which did not answer: "
        "the register may be cleared; 'razidoziv-cli scan' tells what it holds."),
    QT_TRANSLATE_NOOP("Interrupted",
                      "razidoziv-cli: no longer waiting: razidozivd goes on with the clear and "
                      "records how it ends; 'razidoziv-cli record' tells.")};

const Words& WordsOf(int language) {
    static const TranslatedWords<Words> words(English, "Interrupted");
    return words[language];
}

// What the command printed goes out before the words, which the signal's end would lose.
void Say(const std::string& words) {
    std::fflush(stdout);
    ClearProgressOnScreen();
    std::fputs(words.c_str(), stderr);
}

}  // namespace

std::string InterruptedWords(Command command, int language) {
    const Words& words = WordsOf(language);
    if (command == Command::Clear) return std::string(words.clearBefore) + "\n";
    return Replaced(words.command, "{COMMAND}", CommandNameOf(command)) + "\n";
}

std::string ClearInterruptedAfterF06Words(int language) {
    return std::string(WordsOf(language).clearAfter) + "\n";
}

void SayInterruptedOnEndingSignal(Command command, int language) {
    if (command == Command::None) {
        SayBeforeEndingSignal({});
        return;
    }
    SayBeforeEndingSignal([words = InterruptedWords(command, language)](int) { Say(words); });
}

void SayLeftToServiceOnEndingSignal(int language) {
    SayBeforeEndingSignal(
        [words = std::string(WordsOf(language).leftToService) + "\n"](int) { Say(words); });
}

void EndInterrupted(const std::string& words, int signal) {
    Say(words);
    EndAsSignalled(signal);
}

}  // namespace razidoziv::cli
