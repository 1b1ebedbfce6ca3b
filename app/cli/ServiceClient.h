#pragma once

#include <string>
#include <vector>

#include "SweepProgress.h"

namespace razidoziv::cli {

// razidozivd's answer to a call: its report, or why it refused the call.
struct ServiceAnswer {
    bool answered = false;  // false: refused; errorName and errorMessage say why
    std::string json;       // the JSON document, one line without its newline
    std::string text;       // the same report as text, each line ending in a newline
    int status = 0;         // the exit status of the report
    std::string errorName;  // a D-Bus error name (ServiceNames.h)
    std::string errorMessage;
};

// One method of the service's interface and its arguments (ServiceInterface).
struct ServiceRequest {
    std::string method;                // Ports, Scan, Clear, Record or Verify
    std::vector<std::string> options;  // Record and Verify: the record's options
    std::vector<std::string> serials;
    std::vector<std::string> ports;
    bool all = false;
    std::string language;  // as --language takes it; empty: the service's
};

// True when the system bus has razidozivd's name, or can start the service for it.
bool ServiceOnBus();

// Calls the service and waits for its answer, letting Qt's events run meanwhile (so an ending
// signal is handled); every step of its progress goes to progress as it comes. The caller
// allows polkit to ask for a password.
ServiceAnswer CallService(const ServiceRequest& request, SweepProgress& progress);

}  // namespace razidoziv::cli
