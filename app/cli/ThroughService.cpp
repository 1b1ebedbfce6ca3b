#include "ThroughService.h"

#include <QDateTime>
#include <QTimeZone>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "ClearRecordPlace.h"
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

// A time as the record's options read it back exactly: typed times are to the second.
std::string TimeOption(const char* option, std::int64_t ms) {
    const QDateTime time = QDateTime::fromMSecsSinceEpoch(ms, QTimeZone::utc());
    return option + time.toString(ms % 1000 == 0 ? Qt::ISODate : Qt::ISODateWithMs).toStdString();
}

// The record's options as the service's Record and Verify take them back.
std::vector<std::string> RecordOptionsOf(const CliOptions& options) {
    std::vector<std::string> given;
    if (options.lines) given.push_back("--lines");
    if (options.reverse) given.push_back("--reverse");
    if (options.newest) given.push_back("--newest=" + std::to_string(*options.newest));
    for (const std::string& serial : options.serials) given.push_back("--serial=" + serial);
    if (options.sinceMs) given.push_back(TimeOption("--since=", *options.sinceMs));
    if (options.untilMs) given.push_back(TimeOption("--until=", *options.untilMs));
    return given;
}

ServiceRequest RequestOf(const CliOptions& options) {
    ServiceRequest request;
    switch (options.command) {
        case Command::Record:
            request.method = options.verify ? "Verify" : "Record";
            request.options = RecordOptionsOf(options);
            break;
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
    if (options.command != Command::Record) request.serials = options.serials;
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
    // A trial's own ports (the demo's, the tests') are its caller's; the service has the
    // machine's.
    const char* trialPorts = std::getenv(PortFolderVariable);
    return trialPorts == nullptr || trialPorts[0] == '\0';
}

bool GoesThroughService(const CliOptions& options) {
    if (!ServiceTakesThePorts(options.direct)) return false;
    if (options.command == Command::Record) {
        // A trial's own record, another user's own records, a collector's journal or other
        // programs' entries are this program's to read; the service reads the machine's.
        const char* trialRecord = std::getenv(RecordFolderVariable);
        if (trialRecord != nullptr && trialRecord[0] != '\0') return false;
        if (options.ownRecords || !options.journalDir.empty() || !options.trustedPrograms.empty())
            return false;
        return ServiceOnBus();
    }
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
