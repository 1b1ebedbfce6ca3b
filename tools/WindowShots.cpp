// Pictures of the window in each language and state, for looking at it and for the README:
// start, busy (mid-sweep), success and failure of a scan against a simulated module on COM5.
// Run by tools/window-shots, which gives it private folders for ports and settings.
#include <QApplication>
#include <QDir>
#include <QPixmap>
#include <QTextStream>
#include <cstdlib>
#include <memory>
#include <string>

#include "Module.h"
#include "PtyModule.h"
#include "Settings.h"
#include "Texts.h"

namespace {

using namespace razidoziv;

constexpr int ModulePort = 5;
const char* const ShortNames[] = {"english", "simplified", "traditional"};

bool Save(TfrmModule& window, const QString& folder, int language, const char* state) {
    QCoreApplication::processEvents();
    const QString path = QString("%1/%2-%3.png").arg(folder, ShortNames[language], state);
    const bool saved = window.grab().save(path);
    QTextStream(stdout) << (saved ? "wrote " : "FAILED ") << path << "\n";
    return saved;
}

bool ShootLanguage(const QString& folder, int language, sim::PtyModule& module) {
    LanguageName = LanguageNames[language];
    SaveLanguage();
    TfrmModule window;
    window.show();
    bool ok = Save(window, folder, language, "start");

    // As the sweep shows it while it tries a port.
    window.SetBusy(true);
    window.SetCaption(Panel::Msg, PortLine(LanguageIndex, 12));
    window.tmrBusyTimer();
    ok = Save(window, folder, language, "busy") && ok;
    window.SetBusy(false);

    window.btnScan->click();
    ok = Save(window, folder, language, "success") && ok;

    // The longest line the window shows, on a module that stops answering after its serial.
    module.Configure([](sim::ModuleConfig& config) { config.faults.silent["V01"] = -1; });
    window.btnScan->click();
    ok = Save(window, folder, language, "failure") && ok;
    module.Configure([](sim::ModuleConfig& config) { config.faults.silent.clear(); });
    return ok;
}

}  // namespace

int main(int argc, char** argv) {
    BuildTextTable();
    QApplication app(argc, argv);
    const char* ports = std::getenv("RAZIDOZIV_PORT_DIR");
    if (argc != 2 || ports == nullptr || std::getenv("XDG_CONFIG_DIRS") == nullptr) {
        QTextStream(stderr) << "usage: RAZIDOZIV_PORT_DIR=... XDG_CONFIG_DIRS=... window_shots "
                               "FOLDER\n";
        return 2;
    }
    sim::ModuleConfig config;
    config.compareSpeedOnly = true;
    sim::PtyModule module(config);
    std::string error;
    if (!module.Start(error) ||
        !module.LinkAs(std::string(ports) + "/COM" + std::to_string(ModulePort))) {
        QTextStream(stderr) << "no simulated module: " << QString::fromStdString(error) << "\n";
        return 1;
    }
    ScanSettings = {ModulePort, "19200,e,8,1", 5};
    SaveScanSettings();
    bool ok = true;
    for (int language = 0; language < 3; ++language) {
        ok = ShootLanguage(QDir(argv[1]).absolutePath(), language, module) && ok;
    }
    module.Stop();
    ReleaseTextTable();
    return ok ? 0 : 1;
}
