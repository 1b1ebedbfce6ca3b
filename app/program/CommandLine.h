#pragma once

#include <optional>

namespace razidoziv {

// Answers --help and --version (printed to standard output) before anything of Qt is created,
// so they work without a window system. Returns the exit code when the program is to end, or
// nothing when the window is to open; every other argument is left to Qt.
std::optional<int> AnswerCommandLine(int argc, const char* const* argv);

// Whether --direct was given: the window opens the ports itself, as the command line's
// --direct does.
bool DirectAsked(int argc, const char* const* argv);

}  // namespace razidoziv
