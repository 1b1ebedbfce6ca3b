#include "WindowServiceClient.h"

#include <QByteArray>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusServiceWatcher>
#include <QEventLoop>
#include <QTimer>

#include "ServiceClient.h"
#include "ServiceNames.h"
#include "Texts.h"
#include "ThroughService.h"
#include "WindowViewCalls.h"

namespace razidoziv::client {
namespace {

constexpr char LateError[] = "org.freedesktop.DBus.Error.NoReply";

// The service's view signals to this window, played on its view.
class ViewReceiver final : public QObject {
    Q_OBJECT

  public:
    explicit ViewReceiver(ModuleView& view) : view_(view) {}

  public slots:
    void Heard(const QDBusMessage& signal) {
        if (!ReplayViewSignal(signal, view_)) {
            qWarning("razidoziv: a signal from razidozivd not played: %s",
                     qPrintable(signal.member()));
        }
    }

  private:
    ModuleView& view_;
};

QString LanguageOf(int language) {
    return QLatin1String(LanguageNames[static_cast<std::size_t>(LanguageRow(language))]);
}

QDBusMessage MethodCall(const char* method) {
    QDBusMessage call = QDBusMessage::createMethodCall(
        QLatin1String(cli::ServiceBusName), QLatin1String(cli::ServiceObjectPath),
        QLatin1String(cli::ServiceInterface), QLatin1String(method));
    call.setInteractiveAuthorizationAllowed(true);
    return call;
}

WindowServiceAnswer Call(const QDBusMessage& call, ModuleView& view, int withinMs) {
    QDBusConnection bus = QDBusConnection::systemBus();
    WindowServiceAnswer answer;
    if (!bus.isConnected()) {
        answer.errorMessage = "no system bus";
        return answer;
    }
    ViewReceiver receiver(view);
    const QString name = QLatin1String(cli::ServiceBusName);
    const QString path = QLatin1String(cli::ServiceObjectPath);
    const QString interface = QLatin1String(cli::ServiceInterface);
    for (const char* signal : {CaptionSignal, IndicatorSignal, BusySignal, WindowEnabledSignal,
                               HourglassSignal, ToneSignal, MsgHintSignal}) {
        if (!bus.connect(name, path, interface, QLatin1String(signal), &receiver,
                         SLOT(Heard(QDBusMessage)))) {
            answer.errorMessage = "razidozivd's signals cannot be heard";
            return answer;
        }
    }
    QEventLoop loop;
    bool gone = false;
    // A service that leaves the bus never answers: the wait ends with it.
    QDBusServiceWatcher watcher(name, bus, QDBusServiceWatcher::WatchForUnregistration);
    QObject::connect(&watcher, &QDBusServiceWatcher::serviceUnregistered, &loop, [&] {
        gone = true;
        loop.quit();
    });
    QDBusPendingCallWatcher pending(bus.asyncCall(call, withinMs));
    QObject::connect(&pending, &QDBusPendingCallWatcher::finished, &loop, &QEventLoop::quit);
    if (!pending.isFinished()) loop.exec();
    if (!pending.isFinished() && gone) {
        answer.errorMessage = "razidozivd left the bus before it answered";
        return answer;
    }
    const QDBusMessage reply = pending.reply();
    if (reply.type() != QDBusMessage::ReplyMessage || reply.signature() != "ssi") {
        answer.errorName = reply.type() == QDBusMessage::ErrorMessage
                               ? reply.errorName().toStdString()
                               : LateError;
        answer.errorMessage = reply.errorMessage().toStdString();
        return answer;
    }
    answer.answered = true;
    answer.json = reply.arguments()[0].toString().toStdString();
    return answer;
}

}  // namespace

bool WindowGoesThroughService(bool direct) {
    return cli::ServiceTakesThePorts(direct) && cli::ServiceOnBus();
}

WindowServiceAnswer CallWindowScan(const TScanSettings& stored, int language, ModuleView& view,
                                   int withinMs) {
    QDBusMessage call = MethodCall("WindowScan");
    const int port = stored.commNo > 0 ? stored.commNo : 0;
    call << port << QString::fromStdString(port > 0 ? stored.baudRate : std::string())
         << LanguageOf(language);
    return Call(call, view, withinMs);
}

WindowServiceAnswer CallWindowClear(const ModuleScan& module, int language, ModuleView& view,
                                    int withinMs) {
    QDBusMessage call = MethodCall("WindowClear");
    const PortFinding& found = module.finding;
    call << found.port.number << QString::fromStdString(found.lineSettings)
         << QByteArray::fromStdString(ScannedSerial(module))
         << QByteArray::fromStdString(ScannedVersion(module))
         << QByteArray::fromStdString(ScannedCustomer(module)) << LanguageOf(language);
    return Call(call, view, withinMs);
}

}  // namespace razidoziv::client

#include "WindowServiceClient.moc"
