#include "ServiceCall.h"

#include <QStringList>
#include <array>

#include "BenchPorts.h"
#include "CliOptions.h"
#include "SerialDevice.h"
#include "ServiceNames.h"

namespace razidoziv::service {
namespace {

// Far more than sixteen ports or a bench of modules need; what is past them is refused
// before anything is looked at.
constexpr qsizetype MostValues = 64;
constexpr qsizetype LongestValue = 1024;

struct Method {
    const char* name;
    const char* signature;
};
constexpr std::array<Method, 5> Methods{
    {{"Ports", "bs"}, {"Scan", "asbs"}, {"Clear", "asass"}, {"Record", "ass"}, {"Verify", "ass"}}};

bool ListOf(const QVariant& value, const char* what, QStringList& list, std::string& error) {
    list = value.toStringList();
    if (list.size() > MostValues) {
        error = std::string("more than ") + std::to_string(MostValues) + " " + what;
        return false;
    }
    for (const QString& entry : list) {
        if (entry.size() > LongestValue || entry.isEmpty()) {
            error = std::string("an empty or overlong value among the ") + what;
            return false;
        }
    }
    return true;
}

void AddOptions(std::vector<std::string>& arguments, const char* option, const QStringList& list) {
    // The option's value in the same argument, so that no value reads as an option.
    for (const QString& entry : list) arguments.push_back(option + entry.toStdString());
}

// The devices behind the ports, as the ports' own work takes two names of one device for one.
std::vector<std::string> DevicesOf(const std::vector<std::string>& ports) {
    std::vector<std::string> devices;
    for (const std::string& value : ports) {
        BenchPort port;
        devices.push_back(cli::NamedPort(value, port) ? DeviceBehind(port.device) : value);
    }
    return devices;
}

bool IsRecordMethod(const QString& member) {
    return member == QLatin1String("Record") || member == QLatin1String("Verify");
}

// Record and Verify: the record's own options as razidoziv-cli takes them, each value in the
// argument of its option (--serial=MK200417). The service gives both forms, reads the records
// of the machine only (its sandbox keeps it out of the homes) and the machine's own journal.
bool RecordCallOf(const QString& member, const QList<QVariant>& values, ServiceCall& call,
                  std::string& error) {
    QStringList given;
    if (!ListOf(values[0], "options", given, error)) return false;
    call.action = cli::RecordAction;
    call.claimsPorts = false;
    call.arguments = {"record"};
    if (member == QLatin1String("Verify")) call.arguments.push_back("--verify");
    for (const QString& option : given) call.arguments.push_back(option.toStdString());
    const QString language = values.last().toString();
    if (!language.isEmpty()) call.arguments.push_back("--language=" + language.toStdString());
    cli::CliOptions options;
    if (!cli::ParseCliOptions(call.arguments, options, error)) return false;
    if (options.command != cli::Command::Record) {
        error = member.toStdString() + " takes the record's options only";
        return false;
    }
    if (options.verify != (member == QLatin1String("Verify"))) {
        error = "--verify is the method Verify";
        return false;
    }
    if (options.json || options.ownRecords || !options.journalDir.empty() ||
        !options.trustedPrograms.empty() || options.direct) {
        error = member.toStdString() +
                " takes neither --json (both forms are given), --own-records, --journal-dir, "
                "--trusted-program nor --direct";
        return false;
    }
    return true;
}

}  // namespace

bool IsServiceMethod(const QString& member) {
    for (const Method& method : Methods) {
        if (member == QLatin1String(method.name)) return true;
    }
    return false;
}

bool ServiceCallOf(const QString& member, const QString& signature, const QList<QVariant>& values,
                   ServiceCall& call, std::string& error) {
    const Method* method = nullptr;
    for (const Method& known : Methods) {
        if (member == QLatin1String(known.name)) method = &known;
    }
    if (method == nullptr) {
        error = "no method " + member.toStdString();
        return false;
    }
    if (signature != QLatin1String(method->signature)) {
        error = member.toStdString() + " takes (" + method->signature + "), not (" +
                signature.toStdString() + ")";
        return false;
    }
    call = {};
    const QString language = values.last().toString();
    if (language.size() > LongestValue) {
        error = "overlong language";
        return false;
    }
    if (IsRecordMethod(member)) return RecordCallOf(member, values, call, error);
    QStringList ports;
    QStringList serials;
    bool all = false;
    if (member == QLatin1String("Ports")) {
        call.arguments = {"ports"};
        all = values[0].toBool();
        call.claimsPorts = !all;
    } else if (member == QLatin1String("Scan")) {
        call.arguments = {"scan"};
        if (!ListOf(values[0], "ports", ports, error)) return false;
        all = values[1].toBool();
    } else {
        call.arguments = {"clear"};
        if (!ListOf(values[0], "serial numbers", serials, error)) return false;
        if (!ListOf(values[1], "ports", ports, error)) return false;
        if (serials.isEmpty()) {
            error = "Clear needs the serial number of each module to clear";
            return false;
        }
    }
    call.action = member == QLatin1String("Clear") ? cli::ClearAction : cli::ScanAction;
    if (all) call.arguments.push_back("--all");
    AddOptions(call.arguments, "--serial=", serials);
    AddOptions(call.arguments, "--port=", ports);
    if (!language.isEmpty()) call.arguments.push_back("--language=" + language.toStdString());
    // razidoziv-cli's own reading of them, with its words for what it does not take.
    cli::CliOptions options;
    if (!cli::ParseCliOptions(call.arguments, options, error)) return false;
    // The work on every port claims them all; named ports alone claim their devices.
    if (!options.all) call.devices = DevicesOf(options.ports);
    return true;
}

}  // namespace razidoziv::service
