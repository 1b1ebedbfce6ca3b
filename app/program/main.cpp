#include <QString>
#include <exception>
#include <optional>

#include "Application.h"
#include "CommandLine.h"
#include "Module.h"
#include "ProgramSignals.h"
#include "Texts.h"
#include "WindowSystem.h"
#include "WindowSystemGuard.h"

namespace {

// The program's name on the desktop, the same in every language. It is not a display name:
// Qt would add that to every window caption.
const char ApplicationTitle[] = "TELQUIN MARLOK-F Module Clear";

int RunWindow(bool direct) {
    razidoziv::TfrmModule window;
    window.SetDirect(direct);
    // The program's icon is the window's: read once, for both.
    razidoziv::TApplication::setWindowIcon(window.windowIcon());
    window.show();
    return razidoziv::TApplication::exec();
}

}  // namespace

int main(int argc, char** argv) {
    if (const auto code = razidoziv::AnswerCommandLine(argc, argv)) return *code;
    const bool direct = razidoziv::DirectAsked(argc, argv);
    razidoziv::BuildTextTable();
    razidoziv::PrepareWindowSystem();
    std::optional<razidoziv::WindowSystemGuard> guard(std::in_place);
    razidoziv::TApplication app(argc, argv);
    guard.reset();
    razidoziv::ClosePortOnEndingSignals();
    razidoziv::TApplication::setApplicationName(QString::fromLatin1(ApplicationTitle));
    razidoziv::TApplication::setDesktopFileName(QStringLiteral("razidoziv"));
    int exitCode = 0;
    try {
        RunWindow(direct);
    } catch (const std::exception& error) {
        razidoziv::TApplication::ShowException(QString::fromLocal8Bit(error.what()));
        exitCode = 1;
    } catch (...) {
        razidoziv::TApplication::ShowException(QStringLiteral("Unknown exception."));
        exitCode = 1;
    }
    razidoziv::ReleaseTextTable();
    return exitCode;
}
