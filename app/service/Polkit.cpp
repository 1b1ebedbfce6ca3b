#include "Polkit.h"

#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusVariant>

namespace razidoziv::service {
namespace {

constexpr char Authority[] = "org.freedesktop.PolicyKit1";
constexpr char AuthorityPath[] = "/org/freedesktop/PolicyKit1/Authority";
constexpr char AuthorityInterface[] = "org.freedesktop.PolicyKit1.Authority";
constexpr uint AllowUserInteraction = 0x1;
// An administrator typing a password takes a while; polkit's agent gives up before this.
constexpr int AnswerWithinMs = 5 * 60 * 1000;

// (sa{sv}): the subject kind and its details.
QDBusArgument BusNameSubject(const QString& caller) {
    QDBusArgument subject;
    subject.beginStructure();
    subject << QStringLiteral("system-bus-name");
    subject.beginMap(QMetaType::fromType<QString>(), QMetaType::fromType<QDBusVariant>());
    subject.beginMapEntry();
    subject << QStringLiteral("name") << QDBusVariant(caller);
    subject.endMapEntry();
    subject.endMap();
    subject.endStructure();
    return subject;
}

QDBusArgument NoDetails() {
    QDBusArgument details;
    details.beginMap(QMetaType::fromType<QString>(), QMetaType::fromType<QString>());
    details.endMap();
    return details;
}

// The first of (bba{ss}): is_authorized.
bool Authorized(const QDBusMessage& reply) {
    if (reply.type() != QDBusMessage::ReplyMessage || reply.signature() != "(bba{ss})") {
        return false;
    }
    const QDBusArgument result = reply.arguments().front().value<QDBusArgument>();
    bool authorized = false;
    bool challenge = false;
    result.beginStructure();
    result >> authorized >> challenge;
    return authorized;
}

}  // namespace

void AskPolkit(const QDBusConnection& bus, const QString& caller, const QString& action,
               bool interactive, std::function<void(bool allowed)> done) {
    QDBusMessage check = QDBusMessage::createMethodCall(
        Authority, AuthorityPath, AuthorityInterface, QStringLiteral("CheckAuthorization"));
    check << QVariant::fromValue(BusNameSubject(caller)) << action
          << QVariant::fromValue(NoDetails()) << (interactive ? AllowUserInteraction : 0u)
          << QString();
    check.setInteractiveAuthorizationAllowed(interactive);
    auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(check, AnswerWithinMs));
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished,
                     [done = std::move(done)](QDBusPendingCallWatcher* answered) {
                         done(Authorized(answered->reply()));
                         answered->deleteLater();
                     });
}

}  // namespace razidoziv::service
