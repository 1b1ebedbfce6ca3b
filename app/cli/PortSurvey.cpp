#include "PortSurvey.h"

#include <QCoreApplication>

#include "PassedOverReason.h"
#include "SerialPort.h"
#include "Settings.h"

namespace razidoziv::cli {
namespace {

constexpr int FirstPort = 1;
constexpr int LastPort = 16;

PortState StateOf(OpenFailure failure) {
    switch (failure) {
        case OpenFailure::None:
            return PortState::Usable;
        case OpenFailure::NoDevice:
            return PortState::Absent;
        case OpenFailure::Busy:
            return PortState::InUse;
        default:
            return PortState::Refused;
    }
}

// No line settings are given: the port keeps its own until it is closed and put back.
PortReport Survey(int port) {
    PortReport report;
    report.port = port;
    report.device = DevicePathOf(port);
    if (OpenCommPort(port, {})) CloseCommPort();
    report.state = StateOf(CommPort.lastFailure);
    if (report.state == PortState::InUse || report.state == PortState::Refused) {
        const PassedOverPort passed{port, CommPort.path, CommPort.lastFailure,
                                    CommPort.lastFailureText};
        report.reason = PassedOverReason(passed, LanguageIndex);
    }
    return report;
}

}  // namespace

std::vector<PortReport> SurveyPorts() {
    std::vector<PortReport> ports;
    for (int port = FirstPort; port <= LastPort; ++port) {
        ports.push_back(Survey(port));
        // An ending signal that came meanwhile is handled between ports.
        QCoreApplication::processEvents();
    }
    return ports;
}

}  // namespace razidoziv::cli
