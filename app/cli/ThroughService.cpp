#include "ThroughService.h"

#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "ExitStatus.h"
#include "Interrupted.h"
#include "ProgressBoard.h"
#include "SerialDevice.h"
#include "ServiceClient.h"
#include "ServiceNames.h"
#include "Settings.h"
#include "Texts.h"

namespace razidoziv::cli {
namespace {

ServiceRequest RequestOf(const CliOptions& options) {
    ServiceRequest request;
    switch (options.command) {
        case Command::Ports:
            request.method = "Ports";
            break;
        case Command::Scan:
            request.method = "Scan";
            break;
        default:
            request.method = "Clear";
            break;
    }
    request.serials = options.serials;
    request.ports = options.ports;
    request.all = options.all;
    // The language this run shows, whether named for it or stored.
    request.language = LanguageNames[static_cast<std::size_t>(LanguageIndex)];
    return request;
}

int StatusOfRefusal(std::string_view error) {
    if (error == InvalidArgsError) return ExitUsage;
    if (error == AccessDeniedError) return ExitNotAllowed;
    return ExitServiceUnavailable;
}

void Print(const std::string& text) {
    std::fwrite(text.data(), 1, text.size(), stdout);
}

}  // namespace

bool ServiceTakesThePorts(bool direct) {
    if (direct) return false;
    const char* trialPorts = std::getenv(PortFolderVariable);
    return trialPorts == nullptr || trialPorts[0] == '\0';
}

bool GoesThroughService(const CliOptions& options) {
    if (!ServiceTakesThePorts(options.direct)) return false;
    const bool onPorts =
        options.command == Command::Clear || options.command == Command::Ports ||
        (options.command == Command::Scan && (options.all || !options.ports.empty()));
    return onPorts && ServiceOnBus();
}

int RunThroughService(const CliOptions& options) {
    if (options.command == Command::Clear) SayLeftToServiceOnEndingSignal(LanguageIndex);
    ServiceAnswer answer;
    {
        ProgressBoard progress(LanguageIndex);
        answer = CallService(RequestOf(options), progress);
    }
    if (!answer.answered) {
        std::fprintf(stderr, "razidoziv-cli: %s (razidozivd: %s)\n", answer.errorMessage.c_str(),
                     answer.errorName.c_str());
        return StatusOfRefusal(answer.errorName);
    }
    Print(options.json ? answer.json + "\n" : answer.text);
    return answer.status;
}

}  // namespace razidoziv::cli
