#include "ProgressLine.h"

#include <cstdio>

#include "Terminal.h"

namespace razidoziv::cli {
namespace {

// Back to the start of the line, then erase to its end.
constexpr const char* StartOver = "\r\033[K";

}  // namespace

ProgressLine::ProgressLine() : enabled_(StandardErrorIsTerminal()) {}

ProgressLine::~ProgressLine() {
    Clear();
}

void ProgressLine::Show(const std::string& text) {
    if (!enabled_) return;
    std::fputs(StartOver, stderr);
    std::fputs(text.c_str(), stderr);
    std::fflush(stderr);
    shown_ = true;
}

void ProgressLine::Clear() {
    if (!shown_) return;
    std::fputs(StartOver, stderr);
    std::fflush(stderr);
    shown_ = false;
}

}  // namespace razidoziv::cli
