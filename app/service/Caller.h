#pragma once

#include <QDBusConnection>
#include <QString>
#include <string>

#include "ClearRecord.h"

namespace razidoziv::service {

// Who is behind a bus name, as the bus tells the service: the process's user and id, and the
// program the process runs, for the record of what it asks for.
struct Caller {
    bool known = false;  // false: the bus could not tell (the caller has gone)
    unsigned uid = 0;
    unsigned pid = 0;
    std::string user;  // the uid's name in the user database, else the uid in digits
    // /proc/PID/exe where the service may read it (its own user's processes, or as root);
    // else the name the process gives itself (SelfNamedProgram), which any process can set.
    std::string program;
    bool selfNamed = false;
};

Caller CallerOf(const QDBusConnection& bus, const QString& name);

// The program a process names itself, as /proc shows every user: the first word of its
// command line (up to its first zero byte), else its comm (without the line end /proc adds);
// empty when both are.
std::string SelfNamedProgram(const std::string& cmdline, const std::string& comm);

// "uid 1001, pid 4242, /usr/bin/razidoziv-cli", as the record keeps it; a program the process
// named itself is marked so.
std::string CallerText(const Caller& caller);

// The caller as the record names it: its user, and CallerText.
ClearCaller ClearCallerOf(const Caller& caller);

}  // namespace razidoziv::service
