#include "WindowAnswer.h"

#include <QByteArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QString>
#include <array>
#include <optional>
#include <utility>

namespace razidoziv::client {
namespace {

constexpr std::array<std::pair<WindowClearOutcome, const char*>, 5> OutcomeWords{{
    {WindowClearOutcome::NoModule, "no_module"},
    {WindowClearOutcome::NotStarted, "not_started"},
    {WindowClearOutcome::Cleared, "cleared"},
    {WindowClearOutcome::Failed, "failed"},
    {WindowClearOutcome::OutcomeNotRecorded, "outcome_not_recorded"},
}};

QJsonValue HexOf(const std::string& bytes) {
    return QString::fromLatin1(QByteArray::fromStdString(bytes).toHex());
}

QJsonValue HexOf(const std::optional<std::string>& bytes) {
    return bytes ? HexOf(*bytes) : QJsonValue(QJsonValue::Null);
}

bool BytesOf(const QJsonValue& value, std::string& bytes) {
    if (!value.isString()) return false;
    const QByteArray hex = value.toString().toLatin1();
    const QByteArray decoded = QByteArray::fromHex(hex);
    if (decoded.toHex() != hex.toLower()) return false;
    bytes = decoded.toStdString();
    return true;
}

bool BytesOf(const QJsonValue& value, std::optional<std::string>& bytes) {
    if (value.isNull()) {
        bytes.reset();
        return true;
    }
    std::string read;
    if (!BytesOf(value, read)) return false;
    bytes = std::move(read);
    return true;
}

bool IntOf(const QJsonValue& value, int& number) {
    if (!value.isDouble() || value.toDouble() != value.toInt()) return false;
    number = value.toInt();
    return true;
}

QJsonObject ObjectOf(const std::string& json) {
    return QJsonDocument::fromJson(QByteArray::fromStdString(json)).object();
}

}  // namespace

std::string ModuleScanJson(const ModuleScan& scan) {
    const PortFinding& f = scan.finding;
    const QJsonObject object{
        {"found", f.found},
        {"ready", scan.ready},
        {"port", f.port.number},
        {"device", QString::fromStdString(f.port.device)},
        {"line_setting", QString::fromStdString(f.lineSettings)},
        {"line_index", f.lineIndex},
        {"info_read", f.infoRead},
        {"serial", HexOf(f.serial)},
        {"version", HexOf(f.version)},
        {"customer", HexOf(f.customer)},
    };
    return QJsonDocument(object).toJson(QJsonDocument::Compact).toStdString();
}

bool ModuleScanOf(const std::string& json, ModuleScan& scan) {
    const QJsonObject o = ObjectOf(json);
    ModuleScan read;
    PortFinding& f = read.finding;
    if (!o["found"].isBool() || !o["ready"].isBool() || !o["info_read"].isBool() ||
        !o["device"].isString() || !o["line_setting"].isString() ||
        !IntOf(o["port"], f.port.number) || !IntOf(o["line_index"], f.lineIndex) ||
        !BytesOf(o["serial"], f.serial) || !BytesOf(o["version"], f.version) ||
        !BytesOf(o["customer"], f.customer)) {
        return false;
    }
    f.found = o["found"].toBool();
    f.infoRead = o["info_read"].toBool();
    f.port.device = o["device"].toString().toStdString();
    f.lineSettings = o["line_setting"].toString().toStdString();
    read.ready = o["ready"].toBool();
    scan = std::move(read);
    return true;
}

std::string ClearOutcomeJson(WindowClearOutcome outcome) {
    for (const auto& [known, word] : OutcomeWords) {
        if (known == outcome) {
            return QJsonDocument(QJsonObject{{"outcome", word}})
                .toJson(QJsonDocument::Compact)
                .toStdString();
        }
    }
    return {};
}

bool ClearOutcomeOf(const std::string& json, WindowClearOutcome& outcome) {
    const QJsonValue word = ObjectOf(json)["outcome"];
    for (const auto& [known, name] : OutcomeWords) {
        if (word == QLatin1String(name)) {
            outcome = known;
            return true;
        }
    }
    return false;
}

}  // namespace razidoziv::client
