#include "ProgressBoard.h"

#include <algorithm>
#include <cstdio>

#include "Terminal.h"
#include "Texts.h"

namespace razidoziv::cli {
namespace {

// Sixteen ports trying every quarter of a second would redraw the terminal sixty times a
// second; a few times is enough to follow.
constexpr auto RedrawInterval = std::chrono::milliseconds(100);

std::string PortLineOf(const BenchPort& port, int language) {
    const std::string line = port.number > 0
                                 ? PortLine(language, port.number)
                                 : Text(TextId::txtScanCom, language) + " : " + port.device;
    return DecodeText(line, language);
}

// The board made last and still there: the one whose lines the terminal shows.
ProgressBoard* onScreen = nullptr;

}  // namespace

ProgressBoard::ProgressBoard(int language)
    : enabled_(StandardErrorIsTerminal()), language_(language), before_(onScreen) {
    onScreen = this;
}

ProgressBoard::~ProgressBoard() {
    Clear();
    onScreen = before_;
}

void ClearProgressOnScreen() {
    if (onScreen != nullptr) onScreen->Clear();
}

void ProgressBoard::Trying(const BenchPort& port, const std::string& lineSettings, int tryNumber) {
    const std::string name = PortName(port);
    const std::string text =
        PortLineOf(port, language_) + "  " + lineSettings + "  #" + std::to_string(tryNumber);
    auto line =
        std::find_if(lines_.begin(), lines_.end(), [&](const Line& l) { return l.port == name; });
    if (line == lines_.end()) {
        lines_.push_back({name, text});
        // A new port changes the height of the block, so it is drawn at once; a mere change of
        // text may wait for a later redraw.
        Draw(true);
        return;
    }
    line->text = text;
    Draw(false);
}

void ProgressBoard::Finished(const BenchPort& port) {
    const std::string name = PortName(port);
    const auto before = lines_.size();
    lines_.erase(
        std::remove_if(lines_.begin(), lines_.end(), [&](const Line& l) { return l.port == name; }),
        lines_.end());
    if (lines_.size() != before) Draw(true);
}

// Back to the first line drawn, erase to the end of the screen, then every line again.
void ProgressBoard::Draw(bool now) {
    if (!enabled_) return;
    const auto time = std::chrono::steady_clock::now();
    if (!now && time - drawn_ < RedrawInterval) return;
    drawn_ = time;
    std::string out = "\r";
    // No newline follows the last line, so the cursor is still on it: with 3 lines shown the top
    // is 2 up. With 1 the code is left out, as terminals take a count of 0 as 1.
    if (shown_ > 1) out += "\033[" + std::to_string(shown_ - 1) + "A";
    out += "\033[J";
    for (std::size_t i = 0; i < lines_.size(); ++i) {
        if (i > 0) out += "\n";
        out += lines_[i].text;
    }
    std::fputs(out.c_str(), stderr);
    std::fflush(stderr);
    shown_ = lines_.size();
}

void ProgressBoard::Clear() {
    lines_.clear();
    // With lines_ already empty, this draw only erases.
    if (shown_ > 0) Draw(true);
    shown_ = 0;
}

}  // namespace razidoziv::cli
