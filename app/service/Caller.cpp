#include "Caller.h"

#include <pwd.h>

#include <QDBusConnectionInterface>
#include <QDBusReply>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace razidoziv::service {
namespace {

constexpr std::size_t MostNameBytes = 4096;

std::string FileText(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::string text;
    if (!in) return text;
    text.resize(MostNameBytes);
    in.read(text.data(), static_cast<std::streamsize>(text.size()));
    text.resize(static_cast<std::size_t>(in.gcount()));
    return text;
}

std::string UserName(unsigned uid) {
    const passwd* user = getpwuid(static_cast<uid_t>(uid));
    return user != nullptr && user->pw_name != nullptr && user->pw_name[0] != '\0'
               ? user->pw_name
               : std::to_string(uid);
}

}  // namespace

std::string SelfNamedProgram(const std::string& cmdline, const std::string& comm) {
    const std::string first = cmdline.substr(0, cmdline.find('\0'));
    if (!first.empty()) return first;
    std::string name = comm.substr(0, comm.find('\0'));
    if (!name.empty() && name.back() == '\n') name.pop_back();
    return name;
}

Caller CallerOf(const QDBusConnection& bus, const QString& name) {
    Caller caller;
    const QDBusReply<uint> uid = bus.interface()->serviceUid(name);
    const QDBusReply<uint> pid = bus.interface()->servicePid(name);
    if (!uid.isValid() || !pid.isValid()) return caller;
    caller.known = true;
    caller.uid = uid.value();
    caller.pid = pid.value();
    caller.user = UserName(caller.uid);
    const std::filesystem::path process =
        std::filesystem::path("/proc") / std::to_string(caller.pid);
    std::error_code error;
    const std::filesystem::path exe = std::filesystem::read_symlink(process / "exe", error);
    if (!error) {
        caller.program = exe.string();
        return caller;
    }
    // Another user's process: the service's user sees only what the process shows everyone.
    caller.program = SelfNamedProgram(FileText(process / "cmdline"), FileText(process / "comm"));
    caller.selfNamed = !caller.program.empty();
    return caller;
}

std::string CallerText(const Caller& caller) {
    std::string program =
        caller.program.empty() ? std::string("program not shown") : caller.program;
    if (caller.selfNamed) program += " (the name the process gives itself)";
    return "uid " + std::to_string(caller.uid) + ", pid " + std::to_string(caller.pid) + ", " +
           program;
}

ClearCaller ClearCallerOf(const Caller& caller) {
    if (!caller.known) return {"unknown", CallerText(caller)};
    return {caller.user.empty() ? std::to_string(caller.uid) : caller.user, CallerText(caller)};
}

}  // namespace razidoziv::service
