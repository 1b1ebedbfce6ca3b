#include "PortSurvey.h"

#include <QCoreApplication>
#include <utility>

#include "PassedOverReason.h"
#include "PortGrabbers.h"
#include "PortHolders.h"
#include "PortMap.h"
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
    report.mapped = !MappedPathOf(port).empty();
    report.identity = IdentifyPort(report.device);
    report.grabbers = FindPortGrabbers(report.identity);
    if (OpenCommPort(port, {})) CloseCommPort();
    report.state = StateOf(CommPort.lastFailure);
    if (report.state == PortState::InUse || report.state == PortState::Refused) {
        PassedOverPort passed{
            port, CommPort.path, CommPort.lastFailure, CommPort.lastFailureText, {}};
        if (report.state == PortState::InUse) passed.holders = FindPortHolders(CommPort.path);
        report.reason = PassedOverReasonWord(CommPort.lastFailure);
        report.reasonText = PassedOverReason(passed, LanguageIndex);
        report.holders = passed.holders;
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

std::vector<DeviceReport> SurveyDevices() {
    // One slot more than ports, so that the port number is the index; slot 0 is not used.
    std::vector<std::string> deviceOfPort(LastPort + 1);
    for (int port = FirstPort; port <= LastPort; ++port) {
        deviceOfPort[port] = IdentifyPort(DevicePathOf(port)).device;
    }
    std::vector<DeviceReport> devices;
    for (PortIdentity& identity : ListSerialDevices()) {
        DeviceReport report;
        for (int port = FirstPort; port <= LastPort; ++port) {
            if (deviceOfPort[port] == identity.device) report.ports.push_back(port);
        }
        report.grabbers = FindPortGrabbers(identity);
        // Moved last: the matching and FindPortGrabbers above still need it.
        report.identity = std::move(identity);
        devices.push_back(std::move(report));
    }
    return devices;
}

}  // namespace razidoziv::cli
