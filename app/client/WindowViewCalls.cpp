#include "WindowViewCalls.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QString>
#include <cstdio>

#include "ServiceNames.h"

namespace razidoziv::client {
namespace {

// Marks the lines that are view calls among whatever else the work says on standard error.
constexpr char Mark[] = "razidozivd-view ";

// Panels and colours travel as their enumerations' numbers; the last of each bounds them.
constexpr int LastPanel = static_cast<int>(Panel::Customer);
constexpr int LastColour = static_cast<int>(IndicatorColour::Yellow);

// The module's bytes and the language's own encodings are not UTF-8: on the line as hex.
QString HexOf(const std::string& bytes) {
    return QString::fromLatin1(QByteArray::fromStdString(bytes).toHex());
}

bool IsHex(const QString& text) {
    for (const QChar c : text) {
        if (!c.isDigit() && (c.toLower() < QLatin1Char('a') || c.toLower() > QLatin1Char('f'))) {
            return false;
        }
    }
    return text.size() % 2 == 0;
}

bool InRange(const QJsonValue& value, int last) {
    return value.isDouble() && value.toInt() >= 0 && value.toInt() <= last &&
           value.toDouble() == value.toInt();
}

// Whether the call's fields after its name are of the signal's signature.
bool FieldsOf(const QString& name, const QJsonArray& call) {
    const auto count = call.size() - 1;
    if (name == QLatin1String(CaptionSignal)) {
        return count == 2 && InRange(call[1], LastPanel) && call[2].isString() &&
               IsHex(call[2].toString());
    }
    if (name == QLatin1String(IndicatorSignal)) return count == 1 && InRange(call[1], LastColour);
    if (name == QLatin1String(BusySignal) || name == QLatin1String(WindowEnabledSignal) ||
        name == QLatin1String(HourglassSignal)) {
        return count == 1 && call[1].isBool();
    }
    if (name == QLatin1String(ToneSignal)) {
        return count == 2 && call[1].isDouble() && call[2].isDouble();
    }
    if (name == QLatin1String(MsgHintSignal)) return count == 1 && call[1].isString();
    return false;
}

// The D-Bus signature of the values as they arrive (a message made here has none of its own
// until it is sent).
QString TypesOf(const QList<QVariant>& values) {
    QString types;
    for (const QVariant& value : values) {
        switch (value.metaType().id()) {
            case QMetaType::Int:
                types += QLatin1String("i");
                break;
            case QMetaType::Bool:
                types += QLatin1String("b");
                break;
            case QMetaType::QString:
                types += QLatin1String("s");
                break;
            case QMetaType::QByteArray:
                types += QLatin1String("ay");
                break;
            default:
                types += QLatin1String("?");
                break;
        }
    }
    return types;
}

}  // namespace

// A line the pipe does not take is a step the window does not see; the procedure goes on, and
// its answer still tells what it found.
void ViewToLines::Say(const QJsonArray& call) {
    const std::string line =
        Mark + QJsonDocument(call).toJson(QJsonDocument::Compact).toStdString() + "\n";
    if (std::fwrite(line.data(), 1, line.size(), out_) != line.size() || std::fflush(out_) != 0) {
        std::clearerr(out_);
    }
}

void ViewToLines::SetCaption(Panel panel, const std::string& text) {
    Say({QLatin1String(CaptionSignal), static_cast<int>(panel), HexOf(text)});
}

void ViewToLines::SetIndicator(IndicatorColour colour) {
    Say({QLatin1String(IndicatorSignal), static_cast<int>(colour)});
}

void ViewToLines::SetBusy(bool on) {
    Say({QLatin1String(BusySignal), on});
}

void ViewToLines::SetWindowEnabled(bool enabled) {
    Say({QLatin1String(WindowEnabledSignal), enabled});
}

void ViewToLines::SetHourglass(bool on) {
    Say({QLatin1String(HourglassSignal), on});
}

// An ending signal (the service stopping) is handled between the waits.
void ViewToLines::ProcessPendingEvents() {
    QCoreApplication::processEvents();
}

void ViewToLines::Tone(int frequencyHz, int durationMs) {
    Say({QLatin1String(ToneSignal), frequencyHz, durationMs});
}

void ViewToLines::SetMsgHint(const std::string& text) {
    Say({QLatin1String(MsgHintSignal), QString::fromStdString(text)});
}

std::optional<QDBusMessage> ViewSignalOf(const std::string& line, const QString& caller) {
    if (!line.starts_with(Mark)) return std::nullopt;
    const QJsonArray call =
        QJsonDocument::fromJson(QByteArray::fromStdString(line.substr(sizeof(Mark) - 1))).array();
    if (call.isEmpty() || !call[0].isString()) return std::nullopt;
    const QString name = call[0].toString();
    if (!FieldsOf(name, call)) return std::nullopt;
    QDBusMessage signal = QDBusMessage::createTargetedSignal(
        caller, QLatin1String(cli::ServiceObjectPath), QLatin1String(cli::ServiceInterface), name);
    if (name == QLatin1String(CaptionSignal)) {
        signal << call[1].toInt() << QByteArray::fromHex(call[2].toString().toLatin1());
    } else if (name == QLatin1String(IndicatorSignal)) {
        signal << call[1].toInt();
    } else if (name == QLatin1String(ToneSignal)) {
        signal << call[1].toInt() << call[2].toInt();
    } else if (name == QLatin1String(MsgHintSignal)) {
        signal << call[1].toString();
    } else {
        signal << call[1].toBool();
    }
    return signal;
}

bool ReplayViewSignal(const QDBusMessage& signal, ModuleView& view) {
    const QString name = signal.member();
    const QList<QVariant> values = signal.arguments();
    const QString signature = TypesOf(values);
    if (name == QLatin1String(CaptionSignal) && signature == QLatin1String("iay")) {
        const int panel = values[0].toInt();
        if (panel < 0 || panel > LastPanel) return false;
        view.SetCaption(static_cast<Panel>(panel), values[1].toByteArray().toStdString());
    } else if (name == QLatin1String(IndicatorSignal) && signature == QLatin1String("i")) {
        const int colour = values[0].toInt();
        if (colour < 0 || colour > LastColour) return false;
        view.SetIndicator(static_cast<IndicatorColour>(colour));
    } else if (name == QLatin1String(BusySignal) && signature == QLatin1String("b")) {
        view.SetBusy(values[0].toBool());
    } else if (name == QLatin1String(WindowEnabledSignal) && signature == QLatin1String("b")) {
        view.SetWindowEnabled(values[0].toBool());
    } else if (name == QLatin1String(HourglassSignal) && signature == QLatin1String("b")) {
        view.SetHourglass(values[0].toBool());
    } else if (name == QLatin1String(ToneSignal) && signature == QLatin1String("ii")) {
        view.Tone(values[0].toInt(), values[1].toInt());
    } else if (name == QLatin1String(MsgHintSignal) && signature == QLatin1String("s")) {
        view.SetMsgHint(values[0].toString().toStdString());
    } else {
        return false;
    }
    return true;
}

}  // namespace razidoziv::client
