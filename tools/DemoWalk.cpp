// The demo's walk-through without a desktop (scripts/demo on a virtual screen): opens the
// tool's window against the simulated module the demo started, presses Scan Module, Clear
// Customer Register and Scan Module again as an operator would, and after each step writes a
// picture of the window and its status lines into the folder given.
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPixmap>
#include <QTextStream>
#include <cstdlib>

#include "Module.h"
#include "Texts.h"

namespace {

using namespace razidoziv;

QString StatusLines(const TfrmModule& window) {
    const QColor light = window.shComm->BrushColor();
    const QString colour = light == QColor(255, 255, 0) ? "yellow"
                           : light == QColor(255, 0, 0) ? "red"
                                                        : light.name();
    return QString("message:   %1\nserial:    %2\nversion:   %3\ncustomer:  %4\nindicator: %5\n")
        .arg(window.pnMsg->text(), window.pnSerial->text(), window.pnVersion->text(),
             window.pnCustomer->text(), colour);
}

bool Record(TfrmModule& window, const QDir& folder, int number, const QString& step,
            QTextStream& log) {
    QCoreApplication::processEvents();
    const QString picture = folder.filePath(QString("%1-%2.png").arg(number).arg(step));
    const bool saved = window.grab().save(picture);
    const QString lines = QString("== %1. %2 (%3)\n%4\n")
                              .arg(number)
                              .arg(step, saved ? picture : "picture FAILED", StatusLines(window));
    log << lines;
    QTextStream(stdout) << lines;
    return saved;
}

}  // namespace

int main(int argc, char** argv) {
    BuildTextTable();
    QApplication app(argc, argv);
    if (argc != 2 || std::getenv("RAZIDOZIV_PORT_DIR") == nullptr) {
        QTextStream(stderr) << "usage: RAZIDOZIV_PORT_DIR=... demo_walk FOLDER\n";
        return 2;
    }
    const QDir folder(QString::fromLocal8Bit(argv[1]));
    QFile statusFile(folder.filePath("status.txt"));
    if (!folder.exists() || !statusFile.open(QIODevice::WriteOnly | QIODevice::Text)) {
        QTextStream(stderr) << "demo_walk: cannot write into " << folder.path() << "\n";
        return 1;
    }
    QTextStream log(&statusFile);
    TfrmModule window;
    window.show();
    bool ok = Record(window, folder, 1, "opened", log);
    window.btnScan->click();
    ok = Record(window, folder, 2, "scan", log) && ok;
    window.btnClear->click();
    ok = Record(window, folder, 3, "clear", log) && ok;
    window.btnScan->click();
    ok = Record(window, folder, 4, "scan-again", log) && ok;
    window.btnExitClick();
    ReleaseTextTable();
    return ok ? 0 : 1;
}
