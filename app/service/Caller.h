#pragma once

#include <QDBusConnection>
#include <QString>
#include <string>

namespace razidoziv::service {

// Who is behind a bus name, as the bus tells the service: the process's user and id, and the
// program the process runs (/proc/PID/exe), for the record of what it asks for.
struct Caller {
    bool known = false;  // false: the bus could not tell (the caller has gone)
    unsigned uid = 0;
    unsigned pid = 0;
    std::string program;  // empty where /proc does not show it to the service
};

Caller CallerOf(const QDBusConnection& bus, const QString& name);

// "uid 1001, pid 4242, /usr/bin/razidoziv-cli", as the record keeps it.
std::string CallerText(const Caller& caller);

}  // namespace razidoziv::service
