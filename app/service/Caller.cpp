#include "Caller.h"

#include <QDBusConnectionInterface>
#include <QDBusReply>
#include <filesystem>

namespace razidoziv::service {

Caller CallerOf(const QDBusConnection& bus, const QString& name) {
    Caller caller;
    const QDBusReply<uint> uid = bus.interface()->serviceUid(name);
    const QDBusReply<uint> pid = bus.interface()->servicePid(name);
    if (!uid.isValid() || !pid.isValid()) return caller;
    caller.known = true;
    caller.uid = uid.value();
    caller.pid = pid.value();
    std::error_code error;
    const std::filesystem::path exe = std::filesystem::read_symlink(
        std::filesystem::path("/proc") / std::to_string(caller.pid) / "exe", error);
    if (!error) caller.program = exe.string();
    return caller;
}

std::string CallerText(const Caller& caller) {
    return "uid " + std::to_string(caller.uid) + ", pid " + std::to_string(caller.pid) + ", " +
           (caller.program.empty() ? std::string("program not shown") : caller.program);
}

}  // namespace razidoziv::service
