// The command line's one piece of D-Bus: razidozivd called on the system bus.
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QEventLoop>
#include <QStringList>
#include <cstdio>

#include "ServiceClient.h"
#include "ServiceNames.h"

namespace razidoziv::cli {
namespace {

// A scan of sixteen silent ports takes seconds, and polkit may wait for a password; only a
// service that has stopped answering is given up on.
constexpr int AnswerWithinMs = 60 * 60 * 1000;

// Qt sends a QStringList as a D-Bus array of strings; an empty vector becomes an empty array, so
// the argument keeps its place in the call.
QStringList ListOf(const std::vector<std::string>& values) {
    QStringList list;
    for (const std::string& value : values) list.append(QString::fromStdString(value));
    return list;
}

// The service's signals to this caller, passed on to the progress.
class ProgressReceiver final : public QObject {
    Q_OBJECT

  public:
    // Holds the progress by reference, so it must outlive the receiver, which lives only as long
    // as one CallService.
    explicit ProgressReceiver(SweepProgress& progress) : progress_(progress) {}

  public slots:
    // The parameter types must agree with the signal's D-Bus signature and with the SLOT text in
    // CallService, or the connection is not made.
    void Trying(int number, const QString& device, const QString& lineSettings, int tryNumber) {
        progress_.Trying({number, device.toStdString()}, lineSettings.toStdString(), tryNumber);
    }
    void Finished(int number, const QString& device) {
        progress_.Finished({number, device.toStdString()});
    }

  private:
    SweepProgress& progress_;
};

// Builds the call with its arguments in the order and types of the method's D-Bus signature; the
// language comes last in each.
QDBusMessage CallOf(const ServiceRequest& request) {
    QDBusMessage call = QDBusMessage::createMethodCall(
        QLatin1String(ServiceBusName), QLatin1String(ServiceObjectPath),
        QLatin1String(ServiceInterface), QString::fromStdString(request.method));
    const QString language = QString::fromStdString(request.language);
    if (request.method == "Ports") {
        call << request.all << language;
    } else if (request.method == "Record" || request.method == "Verify") {
        call << ListOf(request.options) << language;
    } else if (request.method == "Scan") {
        call << ListOf(request.ports) << request.all << language;
    } else {
        // Any method not named above is sent with serial numbers and ports, both as lists.
        call << ListOf(request.serials) << ListOf(request.ports) << language;
    }
    // Lets the service have polkit ask the user for a password; without this flag an action that
    // needs one would be refused instead of prompting.
    call.setInteractiveAuthorizationAllowed(true);
    return call;
}

}  // namespace

// True when razidozivd runs already or when the bus could start it on the first call; asking does
// not start it.
bool ServiceOnBus() {
    const QDBusConnection bus = QDBusConnection::systemBus();
    if (!bus.isConnected()) return false;
    const QString name = QLatin1String(ServiceBusName);
    if (bus.interface()->isServiceRegistered(name).value()) return true;
    const QDBusMessage activatable = bus.call(QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
        QStringLiteral("org.freedesktop.DBus"), QStringLiteral("ListActivatableNames")));
    // An error reply, or one without arguments, counts as not activatable: value(0) then gives an
    // empty variant and so an empty list.
    return activatable.type() == QDBusMessage::ReplyMessage &&
           activatable.arguments().value(0).toStringList().contains(name);
}

// Makes the call and waits for its reply in a local event loop, so that progress signals are
// delivered to the receiver meanwhile; a blocking call would hold them back until the end.
ServiceAnswer CallService(const ServiceRequest& request, SweepProgress& progress) {
    QDBusConnection bus = QDBusConnection::systemBus();
    ProgressReceiver receiver(progress);
    const QString name = QLatin1String(ServiceBusName);
    const QString path = QLatin1String(ServiceObjectPath);
    const QString interface = QLatin1String(ServiceInterface);
    // Without its signals the work goes on all the same; only its progress is not shown. The
    // receiver's end takes the connections away.
    const bool trying = bus.connect(name, path, interface, QStringLiteral("Trying"), &receiver,
                                    SLOT(Trying(int, QString, QString, int)));
    const bool finished = bus.connect(name, path, interface, QStringLiteral("Finished"), &receiver,
                                      SLOT(Finished(int, QString)));
    if (!trying || !finished) std::fputs("razidoziv-cli: no progress from razidozivd\n", stderr);
    // Sent only after the signals are connected, so the first ones are not missed.
    QDBusPendingCallWatcher watcher(bus.asyncCall(CallOf(request), AnswerWithinMs));
    QEventLoop loop;
    QObject::connect(&watcher, &QDBusPendingCallWatcher::finished, &loop, &QEventLoop::quit);
    // A call that has failed at once is finished already, and there is nothing to wait for.
    if (!watcher.isFinished()) loop.exec();
    const QDBusMessage reply = watcher.reply();
    ServiceAnswer answer;
    // The signature check guards the three reads below: two strings and an integer must be there.
    // A reply of another shape is reported as ServiceFailedError, while an error reply, a timeout
    // included, keeps its own name.
    if (reply.type() != QDBusMessage::ReplyMessage || reply.signature() != "ssi") {
        answer.errorName = reply.type() == QDBusMessage::ErrorMessage
                               ? reply.errorName().toStdString()
                               : std::string(ServiceFailedError);
        answer.errorMessage = reply.errorMessage().toStdString();
        return answer;
    }
    answer.answered = true;
    answer.json = reply.arguments()[0].toString().toStdString();
    answer.text = reply.arguments()[1].toString().toStdString();
    answer.status = reply.arguments()[2].toInt();
    return answer;
}

}  // namespace razidoziv::cli

#include "DBusServiceClient.moc"
