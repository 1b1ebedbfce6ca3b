// window_scan: razidoziv as it starts, with Scan Module clicked once the event loop runs, then Exit
// once the scan has ended; cli_bench times it beside razidoziv-cli scan doing the same work.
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
    QTimer::singleShot(0, &window, [&window] {
        window.btnScanClick();
        window.btnExitClick();  // as the operator ends it; the window refuses any other close
    });
    const int code = razidoziv::TApplication::exec();
    razidoziv::ReleaseTextTable();
    return code;
}
