// The reports for scripts: one JSON object on one line. Texts are UTF-8 (a byte the language's
// encoding does not know is U+FFFD); the module's fields also come as its bytes in hex, since
// the decoded text cannot always give them back.
#include <QByteArray>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QString>
#include <cstdio>
#include <string_view>

#include "Frame.h"
#include "JsonWords.h"
#include "Reports.h"
#include "Settings.h"
#include "Texts.h"

namespace razidoziv::cli {
namespace {

QString Utf8(const std::string& text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// Each byte becomes two lower-case digits with zeros kept: the bytes 0x4A 0x07 give "4a07", and no
// bytes give "".
QString Hex(const std::string& bytes) {
    return QString::fromLatin1(
        QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size())).toHex());
}

// For texts where empty means not known: a default QJsonValue is JSON's null, so a script does not
// have to treat "" as a missing value.
QJsonValue TextOrNull(const std::string& text) {
    return text.empty() ? QJsonValue() : QJsonValue(Utf8(text));
}

// name and name_hex: the field decoded in the current language and as received; null when
// the scan did not read it.
void AddField(QJsonObject& object, const char* name, const std::optional<std::string>& field) {
    const QString key = QString::fromLatin1(name);
    // Both keys are written even without a field, so a script finds them in every report. A field
    // that was read but is empty takes the path below, and its hex is "" rather than null.
    if (!field) {
        object[key] = QJsonValue();
        object[key + QStringLiteral("_hex")] = QJsonValue();
        return;
    }
    // The text depends on the language set in LanguageIndex; the hex beside it does not, so
    // scripts can compare modules by it.
    object[key] = Utf8(DecodeText(*field, LanguageIndex));
    object[key + QStringLiteral("_hex")] = Hex(*field);
}

// Unlike TextOrNull, this keeps a text that is present but empty as ""; null means that there was
// no value at all.
QJsonValue OptionalText(const std::optional<std::string>& text) {
    return text ? QJsonValue(Utf8(*text)) : QJsonValue();
}

// What the system knows of the device: where the path leads, its links and, for a USB
// adapter, its identity; null where it is not known. Then the programs that may take it.
void AddIdentity(QJsonObject& object, const PortIdentity& identity,
                 const std::vector<PortGrab>& grabbers) {
    // Written even when no program may take the port, so a script reads an empty array and not a
    // missing key; links below does the same.
    QJsonArray warnings;
    for (const PortGrab& grab : grabbers) {
        QJsonObject warning;
        warning[QStringLiteral("program")] = QString::fromLatin1(PortGrabberName(grab.grabber));
        warning[QStringLiteral("rules")] = TextOrNull(grab.rules);
        warning[QStringLiteral("remedy")] = Utf8(grab.remedy);
        warning[QStringLiteral("text")] =
            Utf8(PortGrabWords(grab.grabber, grab.rules, LanguageIndex));
        warnings.append(warning);
    }
    object[QStringLiteral("warnings")] = warnings;
    QJsonArray links;
    for (const std::string& link : identity.links) links.append(Utf8(link));
    object[QStringLiteral("links")] = links;
    object[QStringLiteral("vendor_id")] = OptionalText(identity.vendorId);
    object[QStringLiteral("product_id")] = OptionalText(identity.productId);
    object[QStringLiteral("manufacturer")] = OptionalText(identity.manufacturer);
    object[QStringLiteral("product")] = OptionalText(identity.product);
    object[QStringLiteral("serial_number")] = OptionalText(identity.serialNumber);
}

// Who has a port in use open; a process of another user that could not be looked into has
// no pid, program or user.
QJsonArray HoldersOf(const std::vector<PortHolder>& holders) {
    QJsonArray list;
    for (const PortHolder& holder : holders) {
        QJsonObject entry;
        // A pid of 0 or below stands for a process whose number is not known. other_user below
        // stays a plain true or false, so it can explain the nulls beside it.
        entry[QStringLiteral("pid")] = holder.pid > 0 ? QJsonValue(holder.pid) : QJsonValue();
        entry[QStringLiteral("program")] = TextOrNull(holder.program);
        entry[QStringLiteral("user")] = TextOrNull(holder.user);
        entry[QStringLiteral("other_user")] = holder.otherUser;
        list.append(entry);
    }
    return list;
}

// A null word needs its own case: through QString it would come out as "", which reads as a value.
QJsonValue WordOrNull(const char* word) {
    return word == nullptr ? QJsonValue() : QJsonValue(QString::fromLatin1(word));
}

// Every document opens with its schema's name and version.
QJsonObject DocumentOf(Document document) {
    const JsonSchema& schema = SchemaOf(document);
    QJsonObject object;
    object[QStringLiteral("schema")] = QString::fromLatin1(schema.name);
    object[QStringLiteral("schema_version")] = schema.version;
    return object;
}

void Print(const QJsonDocument& document) {
    // The compact form has no line breaks, and a newline inside a text is escaped, so the newline
    // written here ends the document and a script can read line by line.
    const QByteArray json = document.toJson(QJsonDocument::Compact);
    std::fwrite(json.constData(), 1, static_cast<std::size_t>(json.size()), stdout);
    std::fputc('\n', stdout);
}

// A port by its name and its device, to which an entry adds what it tells of it.
QJsonObject PortEntry(const BenchPort& port) {
    QJsonObject entry;
    entry[QStringLiteral("port_name")] = Utf8(PortName(port));
    entry[QStringLiteral("device")] = Utf8(port.device);
    return entry;
}

// Where a scan that found no module looked in vain, by port name.
void AddUnanswered(QJsonObject& object, const ModuleReport& report) {
    // The two lists differ in shape: absent holds bare port names, while silent holds objects,
    // which also tell how many settings were tried on the port.
    QJsonArray absent;
    for (const BenchPort& port : report.absent) absent.append(Utf8(PortName(port)));
    object[QStringLiteral("absent")] = absent;
    QJsonArray silent;
    for (const SilentPort& port : report.silent) {
        QJsonObject entry = PortEntry(port.port);
        entry[QStringLiteral("settings_tried")] = port.settingsTried;
        silent.append(entry);
    }
    object[QStringLiteral("silent")] = silent;
}

// Takes the object to fill by value: PrintJson hands over one that already carries the schema's
// name and version, while a module in a list starts from an empty one and so has no schema of its
// own.
QJsonObject ObjectOf(const ModuleReport& report, QJsonObject object = {}) {
    object[QStringLiteral("command")] = QString::fromLatin1(report.command);
    object[QStringLiteral("outcome")] = QString::fromLatin1(OutcomeWord(report.outcome));
    object[QStringLiteral("outcome_text")] = Utf8(report.outcomeLine);
    object[QStringLiteral("port")] = report.port ? QJsonValue(*report.port) : QJsonValue();
    object[QStringLiteral("port_name")] = TextOrNull(report.portName);
    object[QStringLiteral("device")] = TextOrNull(report.device);
    object[QStringLiteral("line_setting")] = TextOrNull(report.lineSettings);
    AddField(object, "serial", report.serial);
    AddField(object, "version", report.version);
    AddField(object, "customer", report.customer);
    object[QStringLiteral("hint")] = TextOrNull(report.hint);
    // Left out, not null, when no serial number was asked for; answered_on below is left out in
    // the same way when it has no ports.
    if (!report.requestedSerial.empty()) {
        object[QStringLiteral("requested_serial")] = Utf8(report.requestedSerial);
    }
    QJsonArray passedOver;
    for (const PassedOverReport& port : report.passedOver) {
        QJsonObject entry;
        entry[QStringLiteral("port_name")] = Utf8(port.portName);
        entry[QStringLiteral("device")] = Utf8(port.device);
        entry[QStringLiteral("reason")] = QString::fromLatin1(port.reason);
        entry[QStringLiteral("reason_text")] = Utf8(port.reasonText);
        entry[QStringLiteral("holders")] = HoldersOf(port.holders);
        passedOver.append(entry);
    }
    object[QStringLiteral("passed_over")] = passedOver;
    QJsonArray answeredLate;
    for (const LateAnswer& late : report.answeredLate) {
        QJsonObject entry = PortEntry(late.port);
        entry[QStringLiteral("line_setting")] = Utf8(late.lineSettings);
        // QJsonValue has constructors for several number types; the cast to int picks one,
        // whatever number type the time is kept in.
        entry[QStringLiteral("after_ms")] = static_cast<int>(late.afterMs);
        entry[QStringLiteral("limit_ms")] = static_cast<int>(ReplyTimeLimitMs);
        entry[QStringLiteral("text")] = Utf8(LateAnswerWords(late, LanguageIndex));
        answeredLate.append(entry);
    }
    object[QStringLiteral("answered_late")] = answeredLate;
    // With any other outcome the keys absent and silent are missing altogether, so a script has to
    // look at outcome first.
    if (report.outcome == Outcome::NotFound) AddUnanswered(object, report);
    // command is a plain C string: the view compares its characters, where == on two pointers
    // would compare addresses. A scan's object has none of these three keys.
    if (std::string_view(report.command) == "clear") {
        object[QStringLiteral("check")] = WordOrNull(JsonWordOf(report.check));
        object[QStringLiteral("reason")] = WordOrNull(JsonWordOf(report.clearReason));
        object[QStringLiteral("reason_text")] = TextOrNull(report.clearDetail);
    }
    if (!report.answeredOn.empty()) {
        QJsonArray ports;
        for (const std::string& port : report.answeredOn) ports.append(Utf8(port));
        object[QStringLiteral("answered_on")] = ports;
    }
    return object;
}

}  // namespace

void PrintJson(const ModuleReport& report) {
    const bool clear = std::string_view(report.command) == "clear";
    QJsonObject object = ObjectOf(report, DocumentOf(clear ? Document::Clear : Document::Scan));
    // The outer object holds the report as a whole, and modules one object for each module.
    // ObjectOf does not go into a module's own modules or summary, so the nesting is one level
    // deep.
    if (!report.modules.empty()) {
        QJsonArray modules;
        for (const ModuleReport& module : report.modules) modules.append(ObjectOf(module));
        object[QStringLiteral("modules")] = modules;
    }
    if (!report.summary.empty()) object[QStringLiteral("summary")] = Utf8(report.summary);
    Print(QJsonDocument(object));
}

// With no ports to report, this still prints a full document, whose ports array is empty.
void PrintJson(const std::vector<PortReport>& ports) {
    QJsonArray list;
    for (const PortReport& port : ports) {
        QJsonObject entry;
        entry[QStringLiteral("port")] = port.port;
        entry[QStringLiteral("device")] = TextOrNull(port.device);
        entry[QStringLiteral("state")] = QString::fromLatin1(PortStateName(port.state));
        entry[QStringLiteral("state_text")] = Utf8(PortStateWord(port.state, LanguageIndex));
        entry[QStringLiteral("reason")] = WordOrNull(port.reason);
        entry[QStringLiteral("reason_text")] = TextOrNull(port.reasonText);
        entry[QStringLiteral("holders")] = HoldersOf(port.holders);
        entry[QStringLiteral("mapped")] = port.mapped;
        // Comes from the identity, so it can differ from device above when that path is a link;
        // null when the identity names no device.
        entry[QStringLiteral("resolved")] = TextOrNull(port.identity.device);
        AddIdentity(entry, port.identity, port.grabbers);
        list.append(entry);
    }
    QJsonObject object = DocumentOf(Document::Ports);
    object[QStringLiteral("command")] = QStringLiteral("ports");
    object[QStringLiteral("ports")] = list;
    Print(QJsonDocument(object));
}

void PrintJson(const std::vector<DeviceReport>& devices) {
    QJsonArray list;
    for (const DeviceReport& device : devices) {
        QJsonObject entry;
        entry[QStringLiteral("device")] = Utf8(device.identity.device);
        QJsonArray ports;
        for (const int port : device.ports) ports.append(port);
        entry[QStringLiteral("ports")] = ports;
        AddIdentity(entry, device.identity, device.grabbers);
        list.append(entry);
    }
    QJsonObject object = DocumentOf(Document::Devices);
    // The same command as in the list of ports above: a script tells the two documents apart by
    // their schema.
    object[QStringLiteral("command")] = QStringLiteral("ports");
    object[QStringLiteral("devices")] = list;
    Print(QJsonDocument(object));
}

}  // namespace razidoziv::cli
