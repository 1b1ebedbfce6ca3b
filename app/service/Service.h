#pragma once

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVirtualObject>
#include <QString>

#include "PortClaims.h"
#include "ServiceCall.h"

namespace razidoziv::service {

// Enough for a bench of operators; every call past them is refused, not queued.
inline constexpr int MostServiceCalls = 8;

// The service's object on the bus: each call of the interface is checked, allowed by polkit,
// given its ports and run as a process of its own (workProgram --work ...), whose progress
// goes to the caller as signals and whose report is the reply. At most maxCalls calls at once.
class Service final : public QDBusVirtualObject {
    Q_OBJECT

  public:
    Service(QDBusConnection bus, QString workProgram, int maxCalls);

    QString introspect(const QString& path) const override;
    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override;

  private:
    void Authorized(const QDBusMessage& message, const ServiceCall& call, bool allowed);
    void Start(const QDBusMessage& message, const ServiceCall& call, int claim);
    void Refuse(const QDBusMessage& message, const char* error, const std::string& why);
    void Done();

    QDBusConnection bus_;
    QString workProgram_;
    int maxCalls_;
    int calls_ = 0;  // taken and not yet answered
    PortClaims claims_;
};

}  // namespace razidoziv::service
