// razidozivd: the system service that owns the serial ports, so that the scans and the clears
// of every operator go through one program the operators do not run themselves. Started on
// demand by the system bus (Type=dbus); each call's work runs in a process of its own,
// started from this program with --work.
#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "ProgramSignals.h"
#include "Service.h"
#include "ServiceNames.h"
#include "Settings.h"
#include "Texts.h"
#include "WindowWork.h"
#include "Work.h"

namespace {

int Work(int argc, char** argv) {
    razidoziv::BuildTextTable();
    QCoreApplication app(argc, argv);
    razidoziv::ClosePortOnEndingSignals();
    razidoziv::LoadSettings();
    const char* said = std::getenv(razidoziv::service::CallerVariable);
    const char* user = std::getenv(razidoziv::service::CallerUserVariable);
    const razidoziv::ClearCaller caller{user != nullptr ? user : "", said != nullptr ? said : ""};
    const std::vector<std::string> arguments(argv + 2, argv + argc);
    const int status = razidoziv::service::IsWindowWork(arguments)
                           ? razidoziv::service::RunWindowWork(arguments, caller)
                           : razidoziv::service::RunWork(arguments, caller);
    std::fflush(stdout);
    razidoziv::ReleaseTextTable();
    return status;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc >= 2 && std::string(argv[1]) == "--work") return Work(argc, argv);
    if (argc != 1) {
        std::fprintf(stderr, "razidozivd takes no arguments; it is started by the system bus\n");
        return 64;
    }
    QCoreApplication app(argc, argv);
    QDBusConnection bus = QDBusConnection::systemBus();
    if (!bus.isConnected()) {
        std::fprintf(stderr, "razidozivd: no system bus: %s\n",
                     qPrintable(bus.lastError().message()));
        return 1;
    }
    razidoziv::service::Service service(bus, QCoreApplication::applicationFilePath(),
                                        razidoziv::service::MostServiceCalls);
    if (!bus.registerVirtualObject(QLatin1String(razidoziv::cli::ServiceObjectPath), &service)) {
        std::fprintf(stderr, "razidozivd: the object could not be registered\n");
        return 1;
    }
    if (!bus.registerService(QLatin1String(razidoziv::cli::ServiceBusName))) {
        std::fprintf(stderr, "razidozivd: %s is not ours: %s\n", razidoziv::cli::ServiceBusName,
                     qPrintable(bus.lastError().message()));
        return 1;
    }
    return app.exec();
}
