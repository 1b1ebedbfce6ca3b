#include "Service.h"

#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <memory>

#include "Caller.h"
#include "ExitStatus.h"
#include "Polkit.h"
#include "ProgressLine.h"
#include "ServiceNames.h"
#include "WindowCall.h"
#include "WindowViewCalls.h"
#include "Work.h"

namespace razidoziv::service {
namespace {

// The interface as installed, from the file it is installed from (a resource of the program).
QString InterfaceXml() {
    QFile file(QStringLiteral(":/com.telquin.RaziDoziv1.xml"));
    if (!file.open(QIODevice::ReadOnly)) return {};
    const QString xml = QString::fromUtf8(file.readAll());
    const qsizetype first = xml.indexOf(QLatin1String("<interface"));
    const QLatin1String end("</interface>");
    const qsizetype last = xml.lastIndexOf(end);
    if (first < 0 || last < first) return {};
    return xml.mid(first, last + end.size() - first);
}

constexpr char NoReport[] = "the work ended without a report";

QString ErrorName(const char* error) {
    return QString::fromLatin1(error);
}

// A message the bus does not take is lost with its connection; the service goes on with the
// next call, and the work already done stays done (and recorded).
void Send(const QDBusConnection& bus, const QDBusMessage& message) {
    if (!bus.send(message)) {
        qWarning("razidozivd: the bus did not take a message for %s",
                 qPrintable(message.service()));
    }
}

// The work's standard output: the JSON document's line, then the text.
QDBusMessage ReplyOf(const QDBusMessage& message, const QByteArray& out, int status) {
    const qsizetype newline = out.indexOf('\n');
    if (newline <= 0) {
        return message.createErrorReply(ErrorName(cli::ServiceFailedError),
                                        QString::fromLatin1(NoReport));
    }
    return message.createReply({QString::fromUtf8(out.left(newline)),
                                QString::fromUtf8(out.mid(newline + 1)),
                                QVariant::fromValue(status)});
}

}  // namespace

Service::Service(QDBusConnection bus, QString workProgram, int maxCalls)
    : bus_(std::move(bus)), workProgram_(std::move(workProgram)), maxCalls_(maxCalls) {}

QString Service::introspect(const QString&) const {
    static const QString xml = InterfaceXml();
    return xml;
}

void Service::Refuse(const QDBusMessage& message, const char* error, const std::string& why) {
    Send(bus_, message.createErrorReply(ErrorName(error), QString::fromStdString(why)));
}

bool Service::handleMessage(const QDBusMessage& message, const QDBusConnection&) {
    if (message.type() != QDBusMessage::MethodCallMessage) return false;
    if (!message.interface().isEmpty() &&
        message.interface() != QLatin1String(cli::ServiceInterface)) {
        return false;
    }
    const bool window = IsWindowMethod(message.member());
    if (!window && !IsServiceMethod(message.member())) return false;
    ServiceCall call;
    std::string error;
    const bool read = window ? WindowCallOf(message.member(), message.signature(),
                                            message.arguments(), call, error)
                             : ServiceCallOf(message.member(), message.signature(),
                                             message.arguments(), call, error);
    if (!read) {
        Refuse(message, cli::InvalidArgsError, error);
        return true;
    }
    if (calls_ >= maxCalls_) {
        Refuse(message, cli::ServiceTooManyCallsError,
               "razidozivd is running as many calls as it takes (" + std::to_string(maxCalls_) +
                   "); try again when one has ended");
        return true;
    }
    ++calls_;
    // Taken as the call comes, before the caller can go.
    call.caller = ClearCallerOf(CallerOf(bus_, message.service()));
    message.setDelayedReply(true);
    AskPolkit(bus_, message.service(), QString::fromLatin1(call.action),
              message.isInteractiveAuthorizationAllowed(),
              [this, message, call](bool allowed) { Authorized(message, call, allowed); });
    return true;
}

void Service::Authorized(const QDBusMessage& message, const ServiceCall& call, bool allowed) {
    if (!allowed) {
        Refuse(message, cli::AccessDeniedError,
               std::string("not allowed by polkit's ") + call.action + "; nothing was sent");
        Done();
        return;
    }
    std::string busy;
    std::optional<int> claim = call.claimsPorts ? claims_.Claim(call.devices, busy) : 0;
    if (!claim) {
        Refuse(message, cli::ServicePortBusyError,
               (busy.empty() ? std::string("the ports are") : busy + " is") +
                   " being worked by another call of razidozivd; try again when it has ended");
        Done();
        return;
    }
    Start(message, call, *claim);
}

void Service::Start(const QDBusMessage& message, const ServiceCall& call, int claim) {
    // Parented to the service: a caller that goes away does not end the work.
    auto* work = new QProcess(this);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QLatin1String(CallerVariable), QString::fromStdString(call.caller.said));
    environment.insert(QLatin1String(CallerUserVariable), QString::fromStdString(call.caller.user));
    work->setProcessEnvironment(environment);
    QStringList arguments{QStringLiteral("--work")};
    for (const std::string& argument : call.arguments) {
        arguments.append(QString::fromStdString(argument));
    }
    auto errors = std::make_shared<QByteArray>();
    const QString caller = message.service();
    // Every step the work has told, as a signal to the caller alone.
    auto tell = [this, work, errors, caller] {
        errors->append(work->readAllStandardError());
        for (qsizetype newline; (newline = errors->indexOf('\n')) >= 0;) {
            const std::string line = errors->left(newline + 1).toStdString();
            errors->remove(0, newline + 1);
            const std::optional<ProgressStep> step = ProgressStepOf(line);
            if (!step) {
                if (const auto view = client::ViewSignalOf(line, caller)) {
                    Send(bus_, *view);
                    continue;
                }
                qWarning("%s", line.substr(0, line.size() - 1).c_str());
                continue;
            }
            QDBusMessage signal = QDBusMessage::createTargetedSignal(
                caller, QLatin1String(cli::ServiceObjectPath), QLatin1String(cli::ServiceInterface),
                step->finished ? QStringLiteral("Finished") : QStringLiteral("Trying"));
            signal << step->port.number << QString::fromStdString(step->port.device);
            if (!step->finished) {
                signal << QString::fromStdString(step->lineSettings) << step->tryNumber;
            }
            Send(bus_, signal);
        }
    };
    connect(work, &QProcess::readyReadStandardError, this, tell);
    connect(work, &QProcess::finished, this,
            [this, work, message, claim, claims = call.claimsPorts, tell](
                int status, QProcess::ExitStatus how) {
                tell();  // the steps still on the pipe go out before the answer
                if (claims) claims_.Release(claim);
                const QByteArray out = work->readAllStandardOutput();
                if (how != QProcess::NormalExit) {
                    Refuse(message, cli::ServiceFailedError, NoReport);
                } else if (status == cli::ExitUsage) {
                    Refuse(message, cli::InvalidArgsError, out.trimmed().toStdString());
                } else {
                    Send(bus_, ReplyOf(message, out, status));
                }
                work->deleteLater();
                Done();
            });
    connect(work, &QProcess::errorOccurred, this,
            [this, work, message, claim, claims = call.claimsPorts](QProcess::ProcessError error) {
                if (error != QProcess::FailedToStart) return;
                if (claims) claims_.Release(claim);
                Refuse(message, cli::ServiceFailedError, "the work could not be started");
                work->deleteLater();
                Done();
            });
    work->start(workProgram_, arguments);
}

void Service::Done() {
    --calls_;
}

}  // namespace razidoziv::service
