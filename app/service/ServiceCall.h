#pragma once

#include <QList>
#include <QString>
#include <QVariant>
#include <string>
#include <vector>

#include "ClearRecord.h"

namespace razidoziv::service {

// A method call of the service's interface as the work it asks for.
struct ServiceCall {
    const char* action = nullptr;        // the polkit action that allows it
    std::vector<std::string> arguments;  // the work's, as razidoziv-cli takes them
    bool claimsPorts = true;             // false: nothing is opened (every device listed)
    std::vector<std::string> devices;    // the devices worked; empty: every port
    ClearCaller caller;                  // who asked (ClearCallerOf), set by the service
};

// The work a call of member with these arguments (D-Bus signature signature) asks for.
// False, with the reason in error (for InvalidArgs), when the call is not one the interface
// takes: another signature, too many or too long values, a port, a serial number or a
// language razidoziv-cli would refuse, with razidoziv-cli's words.
bool ServiceCallOf(const QString& member, const QString& signature, const QList<QVariant>& values,
                   ServiceCall& call, std::string& error);

// Whether member is a method of the interface.
bool IsServiceMethod(const QString& member);

}  // namespace razidoziv::service
