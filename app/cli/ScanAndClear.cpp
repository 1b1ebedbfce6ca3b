#include "ScanAndClear.h"

#include "Clear.h"
#include "ProgramState.h"
#include "Scan.h"
#include "SerialDevice.h"
#include "Settings.h"
#include "Texts.h"

namespace razidoziv::cli {
namespace {

std::string Shown(const ConsoleView& view, Panel panel) {
    return DecodeText(view.Caption(panel), LanguageIndex);
}

Outcome OutcomeOfScan() {
    if (ModuleReady) return Outcome::Found;
    return ScannedModule.serial.empty() ? Outcome::NotFound : Outcome::InfoFailed;
}

std::optional<std::string> IfRead(const std::string& field) {
    if (field.empty()) return std::nullopt;
    return field;
}

void Conclude(ModuleReport& report, Outcome outcome, const std::string& line) {
    report.outcome = outcome;
    report.outcomeLine = line;
    report.lines.push_back(line);
}

}  // namespace

ModuleReport RunScan(ConsoleView& view) {
    ScanModule(view);
    ModuleReport report;
    report.outcome = OutcomeOfScan();
    report.outcomeLine = Shown(view, Panel::Msg);
    report.lines = {report.outcomeLine, Shown(view, Panel::Serial), Shown(view, Panel::Version),
                    Shown(view, Panel::Customer)};
    report.hint = view.Hint();
    if (report.outcome != Outcome::NotFound) {
        report.port = ScanSettings.commNo;
        report.device = DevicePathOf(ScanSettings.commNo);
        report.lineSettings = ScanSettings.baudRate;
    }
    report.serial = IfRead(ScannedModule.serial);
    report.version = IfRead(ScannedModule.version);
    report.customer = IfRead(ScannedModule.customer);
    return report;
}

ModuleReport RunClear(ConsoleView& view, const std::string& serial) {
    ModuleReport report = RunScan(view);
    report.command = "clear";
    report.requestedSerial = serial;
    if (report.outcome != Outcome::Found) return report;
    if (ScannedModule.serial != serial) {
        const std::string found = DecodeText(ScannedModule.serial, LanguageIndex);
        Conclude(report, Outcome::OtherModule, OtherModuleWords(LanguageIndex, found, serial));
        return report;
    }
    view.SetMsgHint({});
    ClearCustomerRegister(view, serial);
    const bool cleared = view.Caption(Panel::Msg) == Text(TextId::txtClearOk, LanguageIndex);
    Conclude(report, cleared ? Outcome::Cleared : Outcome::ClearFailed, Shown(view, Panel::Msg));
    report.hint = cleared ? std::string() : view.Hint();
    return report;
}

}  // namespace razidoziv::cli
