#include "Interrupted.h"

#include <cstdio>

#include "ProgramSignals.h"
#include "ProgressBoard.h"
#include "TextMarks.h"
#include "Texts.h"

namespace razidoziv::cli {
namespace {

struct Words {
    const char* command;        // {COMMAND}: its name, as typed
    const char* clearBefore;    // a clear before F06 went out
    const char* clearAfter;     // a clear after F06 went out
    const char* leftToService;  // a clear through razidozivd, which goes on without the caller
};

constexpr Words Table[] = {
    {"razidoziv-cli: {COMMAND} interrupted.",
     "razidoziv-cli: clear interrupted before F06 went out to the module: nothing was cleared.",
     "razidoziv-cli: clear interrupted after F06 went out to the module, which did not answer: "
     "the register may be cleared; 'razidoziv-cli scan' tells what it holds.",
     "razidoziv-cli: no longer waiting: razidozivd goes on with the clear and records how it "
     "ends; 'razidoziv-cli record' tells."},
    {"razidoziv-cli: {COMMAND} 已中断。",
     "razidoziv-cli: 清除已中断，F06 尚未发送给模组：未清除任何内容。",
     "razidoziv-cli: 清除已中断，F06 已发送给模组，但模组未应答：注册单位可能已清除；"
     "'razidoziv-cli scan' 可显示其内容。",
     "razidoziv-cli: 已停止等待：razidozivd 会继续完成清除并记录其结果；"
     "'razidoziv-cli record' 可显示。"},
    {"razidoziv-cli: {COMMAND} 已中斷。",
     "razidoziv-cli: 清除已中斷，F06 尚未傳送給模組：未清除任何內容。",
     "razidoziv-cli: 清除已中斷，F06 已傳送給模組，但模組未回應：註冊單位可能已清除；"
     "'razidoziv-cli scan' 可顯示其內容。",
     "razidoziv-cli: 已停止等待：razidozivd 會繼續完成清除並記錄其結果；"
     "'razidoziv-cli record' 可顯示。"},
};

const Words& WordsOf(int language) {
    return Table[LanguageRow(language)];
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
