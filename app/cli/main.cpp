// razidoziv-cli: the window's scan and clear from a shell, for SSH sessions and production
// lines. It shares the window's settings, so both know where the module was found last.
#include <QCoreApplication>
#include <cstdio>
#include <string>
#include <vector>

#include "CliOptions.h"
#include "Environment.h"
#include "ExitStatus.h"
#include "ProgramSignals.h"
#include "Run.h"
#include "Settings.h"
#include "Texts.h"

namespace {

using namespace razidoziv::cli;

// 0 when standard output took the text, 1 when it did not (a closed pipe, a full disk).
int Printed() {
    return std::fflush(stdout) == 0 && !std::ferror(stdout) ? 0 : 1;
}

// Help and version are answered before settings or ports are touched.
int Answer(const CliOptions& options) {
    if (options.help) {
        std::fputs(Usage, stdout);
    } else {
        std::printf("razidoziv-cli %s\n", RAZIDOZIV_VERSION);
    }
    return Printed();
}

}  // namespace

int main(int argc, char** argv) {
    CliOptions options;
    std::string error;
    const bool parsed =
        ParseCliOptions(std::vector<std::string>(argv + 1, argv + argc), options, error);
    if (parsed && !options.help && !options.version) error = EnvironmentMistake();
    if (!parsed || !error.empty()) {
        // As GNU tools do: the mistake and where to read more, so the line that matters stays
        // on the screen.
        std::fprintf(stderr, "razidoziv-cli: %s\n%s\n", error.c_str(), HelpPointer);
        return ExitUsage;
    }
    if (options.help || options.version) return Answer(options);
    razidoziv::BuildTextTable();
    QCoreApplication app(argc, argv);
    razidoziv::ClosePortOnEndingSignals();
    razidoziv::LoadSettings();
    if (options.language) razidoziv::LanguageIndex = *options.language;
    const int status = RunCommand(options);
    std::fflush(stdout);
    // A signal that came during the last steps still ends the program as that signal.
    QCoreApplication::processEvents();
    razidoziv::ReleaseTextTable();
    return status;
}
