// The tests' window: the program's own window, offscreen, pressing Scan Module and Clear
// Customer Register as its arguments say, and printing each call the procedures make on it
// (every one but the event runs, which are the window's own) and, after each press, its panels,
// light, whether the operator may use it, and what it knows of the module.
//
//   window_client [--direct] [--meet=FOLDER] STEP...
//
// STEP is scan, clear, or meet: write FOLDER/waiting and wait (at most a minute) for
// FOLDER/go, so the test can change the module between two presses.
#include <QApplication>
#include <QByteArray>
#include <QFile>
#include <QThread>
#include <chrono>
#include <cstdio>
#include <string>

#include "Module.h"
#include "Settings.h"
#include "Texts.h"

namespace {

using namespace razidoziv;

void Say(const std::string& line) {
    std::fprintf(stdout, "%s\n", line.c_str());
    std::fflush(stdout);
}

std::string Hex(const std::string& bytes) {
    return QByteArray::fromStdString(bytes).toHex().toStdString();
}

class LoggingWindow final : public TfrmModule {
  public:
    void SetCaption(Panel panel, const std::string& text) override {
        Say("caption " + std::to_string(static_cast<int>(panel)) + " " + Hex(text));
        TfrmModule::SetCaption(panel, text);
    }
    void SetIndicator(IndicatorColour colour) override {
        Say("indicator " + std::to_string(static_cast<int>(colour)));
        TfrmModule::SetIndicator(colour);
    }
    void SetBusy(bool on) override {
        Say(std::string("busy ") + (on ? "1" : "0"));
        TfrmModule::SetBusy(on);
    }
    void SetWindowEnabled(bool enabled) override {
        Say(std::string("enabled ") + (enabled ? "1" : "0"));
        TfrmModule::SetWindowEnabled(enabled);
    }
    void SetHourglass(bool on) override {
        Say(std::string("hourglass ") + (on ? "1" : "0"));
        TfrmModule::SetHourglass(on);
    }
    void Tone(int frequencyHz, int durationMs) override {
        Say("tone " + std::to_string(frequencyHz) + " " + std::to_string(durationMs));
        TfrmModule::Tone(frequencyHz, durationMs);
    }
    void SetMsgHint(const std::string& text) override {
        Say("hint " + Hex(text));
        TfrmModule::SetMsgHint(text);
    }
};

void State(const LoggingWindow& window) {
    const bool yellow = window.shComm->BrushColor() == QColor(255, 255, 0);
    Say("= message " + window.pnMsg->text().toStdString());
    Say("= serial " + window.pnSerial->text().toStdString());
    Say("= version " + window.pnVersion->text().toStdString());
    Say("= customer " + window.pnCustomer->text().toStdString());
    Say(std::string("= light ") + (yellow ? "yellow" : "red"));
    Say(std::string("= usable ") + (window.isEnabled() ? "1" : "0"));
    Say(std::string("= ready ") + (window.ModuleReady() ? "1" : "0"));
    Say("= stored " + std::to_string(ScanSettings.commNo) + " " + ScanSettings.baudRate);
}

bool Meet(const QString& folder) {
    QFile waiting(folder + QStringLiteral("/waiting"));
    if (!waiting.open(QIODevice::WriteOnly)) return false;
    waiting.close();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    while (!QFile::exists(folder + QStringLiteral("/go"))) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        QThread::msleep(20);
    }
    return true;
}

int Run(int argc, char** argv) {
    LoggingWindow window;
    window.show();
    QString meet;
    for (int i = 1; i < argc; ++i) {
        const std::string step = argv[i];
        if (step == "--direct") {
            window.SetDirect(true);
        } else if (step.starts_with("--meet=")) {
            meet = QString::fromStdString(step.substr(7));
        } else if (step == "scan" || step == "clear") {
            Say("== " + step);
            if (step == "scan") {
                window.btnScanClick();
            } else {
                window.btnClearClick();
            }
            State(window);
        } else if (step == "meet") {
            if (meet.isEmpty() || !Meet(meet)) return 2;
        } else {
            std::fprintf(stderr, "window_client: unknown step %s\n", step.c_str());
            return 2;
        }
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    BuildTextTable();
    int status = 0;
    {
        QApplication app(argc, argv);
        status = Run(argc, argv);
    }
    ReleaseTextTable();
    return status;
}
