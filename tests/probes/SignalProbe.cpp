// The program as it starts, with Scan clicked at once: for tests that signal it in the middle of
// a scan. Ports and settings come from the environment as for the program itself.
#include <QTimer>

#include "Application.h"
#include "Module.h"
#include "ProgramSignals.h"
#include "Texts.h"

int main(int argc, char** argv) {
    razidoziv::BuildTextTable();
    razidoziv::TApplication app(argc, argv);
    razidoziv::ClosePortOnEndingSignals();
    razidoziv::TfrmModule window;
    window.show();
    QTimer::singleShot(0, &window, [&window] { window.btnScanClick(); });
    const int code = razidoziv::TApplication::exec();
    razidoziv::ReleaseTextTable();
    return code;
}
