#include "WindowCall.h"

#include <QByteArray>

#include "LineSettings.h"
#include "SerialDevice.h"
#include "ServiceNames.h"
#include "Texts.h"
#include "WindowWork.h"

namespace razidoziv::service {
namespace {

constexpr char ScanSignature[] = "iss";
constexpr char ClearSignature[] = "isayayays";
// Longer than any field a module's reply carries; what is past it is refused.
constexpr qsizetype LongestField = 64;
constexpr int LastPort = 16;

bool LanguageOf(const QVariant& value, std::string& language, std::string& error) {
    language = value.toString().toStdString();
    for (const char* name : LanguageNames) {
        if (language == name) return true;
    }
    error = "unknown language '" + language.substr(0, LongestField) +
            "'; the languages are English, ChineseGB and ChineseBIG5";
    return false;
}

bool LineSettingOf(const QVariant& value, std::string& line, std::string& error) {
    line = value.toString().toStdString();
    for (const char* known : LineSettingsTable) {
        if (line == known) return true;
    }
    error = "unknown line setting '" + line.substr(0, LongestField) + "'";
    return false;
}

bool PortOf(const QVariant& value, int first, int& port, std::string& error) {
    port = value.toInt();
    if (port >= first && port <= LastPort) return true;
    error = "unknown port " + std::to_string(port) + "; the ports are 1 to 16";
    return false;
}

bool FieldOf(const QVariant& value, const char* what, std::string& hex, std::string& error) {
    const QByteArray bytes = value.toByteArray();
    if (bytes.size() > LongestField) {
        error = std::string("an overlong ") + what;
        return false;
    }
    hex = bytes.toHex().toStdString();
    return true;
}

bool ScanCallOf(const QList<QVariant>& values, ServiceCall& call, std::string& error) {
    int port = 0;
    std::string line;
    std::string language;
    if (!PortOf(values[0], 0, port, error) || !LanguageOf(values[2], language, error)) return false;
    // Without a stored place there is no line setting to keep.
    if (port > 0 && !LineSettingOf(values[1], line, error)) return false;
    call.action = cli::ScanAction;
    call.arguments = {WindowScanWork, std::to_string(port), line, language};
    call.devices = {};
    return true;
}

bool ClearCallOf(const QList<QVariant>& values, ServiceCall& call, std::string& error) {
    int port = 0;
    std::string line;
    std::string serial;
    std::string version;
    std::string customer;
    std::string language;
    if (!PortOf(values[0], 1, port, error) || !LineSettingOf(values[1], line, error) ||
        !FieldOf(values[2], "serial number", serial, error) ||
        !FieldOf(values[3], "version", version, error) ||
        !FieldOf(values[4], "customer register", customer, error) ||
        !LanguageOf(values[5], language, error)) {
        return false;
    }
    if (serial.empty()) {
        error = "WindowClear needs the serial number the scan read";
        return false;
    }
    call.action = cli::ClearAction;
    call.arguments = {WindowClearWork, std::to_string(port), line, serial, version, customer,
                      language};
    call.devices = {DeviceBehind(DevicePathOf(port))};
    return true;
}

}  // namespace

bool IsWindowMethod(const QString& member) {
    return member == QLatin1String("WindowScan") || member == QLatin1String("WindowClear");
}

bool WindowCallOf(const QString& member, const QString& signature, const QList<QVariant>& values,
                  ServiceCall& call, std::string& error) {
    const bool scan = member == QLatin1String("WindowScan");
    const char* expected = scan ? ScanSignature : ClearSignature;
    if (signature != QLatin1String(expected)) {
        error = member.toStdString() + " takes (" + expected + "), not (" +
                signature.toStdString() + ")";
        return false;
    }
    call = {};
    return scan ? ScanCallOf(values, call, error) : ClearCallOf(values, call, error);
}

}  // namespace razidoziv::service
