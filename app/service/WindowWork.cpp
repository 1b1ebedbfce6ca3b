#include "WindowWork.h"

#include <QByteArray>
#include <charconv>
#include <cstdio>

#include "Clear.h"
#include "ExitStatus.h"
#include "LineSettings.h"
#include "Scan.h"
#include "SerialDevice.h"
#include "Texts.h"
#include "WindowAnswer.h"
#include "WindowViewCalls.h"

namespace razidoziv::service {
namespace {

int Usage(const std::string& error) {
    std::fprintf(stdout, "%s\n", error.c_str());
    return cli::ExitUsage;
}

void Answer(const std::string& json) {
    std::fprintf(stdout, "%s\n", json.c_str());
}

bool NumberOf(const std::string& text, int& number) {
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
    return error == std::errc() && end == text.data() + text.size();
}

int LineIndexOf(const std::string& line) {
    for (std::size_t i = 0; i < LineSettingsTable.size(); ++i) {
        if (line == LineSettingsTable[i]) return static_cast<int>(i);
    }
    return -1;
}

std::string BytesOf(const std::string& hex) {
    return QByteArray::fromHex(QByteArray::fromStdString(hex)).toStdString();
}

int RunScan(const std::vector<std::string>& a) {
    ScanRequest request;
    int port = 0;
    if (a.size() != 4 || !NumberOf(a[1], port)) return Usage("window-scan PORT LINE LANGUAGE");
    if (port > 0) {
        const int index = LineIndexOf(a[2]);
        if (index < 0) return Usage("unknown line setting '" + a[2] + "'");
        request.stored.commNo = port;
        request.stored.baudRate = a[2];
        request.stored.baudRateNo = index;
    } else {
        request.stored.commNo = 0;
    }
    request.language = LanguageIndexOf(a[3]);
    client::ViewToLines view;
    Answer(client::ModuleScanJson(ScanModule(view, request)));
    return cli::ExitDone;
}

int RunClear(const std::vector<std::string>& a, const ClearCaller& caller) {
    int port = 0;
    if (a.size() != 7 || !NumberOf(a[1], port) || port < 1) {
        return Usage("window-clear PORT LINE SERIAL VERSION CUSTOMER LANGUAGE");
    }
    ClearRequest request;
    PortFinding& found = request.module.finding;
    // The service's own device for the port, whatever the caller's machine calls it.
    found.port = {port, DevicePathOf(port)};
    found.lineSettings = a[2];
    found.lineIndex = LineIndexOf(a[2]);
    found.found = true;
    found.serial = BytesOf(a[3]);
    found.infoRead = true;
    found.version = BytesOf(a[4]);
    found.customer = BytesOf(a[5]);
    request.module.ready = true;
    request.language = LanguageIndexOf(a[6]);
    request.face = ProgramFace::Window;
    request.caller = caller;
    client::ViewToLines view;
    Answer(client::ClearOutcomeJson(ClearCustomerRegister(view, request)));
    return cli::ExitDone;
}

}  // namespace

bool IsWindowWork(const std::vector<std::string>& arguments) {
    return !arguments.empty() &&
           (arguments[0] == WindowScanWork || arguments[0] == WindowClearWork);
}

int RunWindowWork(const std::vector<std::string>& arguments, const ClearCaller& caller) {
    const int status =
        arguments[0] == WindowScanWork ? RunScan(arguments) : RunClear(arguments, caller);
    // The text after the document's line: the window's answer has none.
    std::fflush(stdout);
    return status;
}

}  // namespace razidoziv::service
