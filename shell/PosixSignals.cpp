// A POSIX signal ends the program without a word to it; this file makes those that end it close
// every open serial port first, so a line is never left raw, at a sweep speed and held exclusively.
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QSocketNotifier>
#include <cerrno>
#include <string>

#include "ProgramSignals.h"
#include "SerialPort.h"

namespace razidoziv {
namespace {

constexpr int EndingSignals[] = {SIGTERM, SIGINT, SIGHUP};

// The handler only writes the signal's number here; the event loop reads it and does the rest
// (TakeEndingSignal).
int wakeUp[2] = {-1, -1};

void NoteSignal(int signal) {
    const int saved = errno;
    const auto number = static_cast<unsigned char>(signal);
    [[maybe_unused]] const ssize_t written = write(wakeUp[1], &number, 1);
    errno = saved;
}

void TakeSignal() {
    unsigned char number = 0;
    if (read(wakeUp[0], &number, 1) == 1) TakeEndingSignal(number);
}

bool Ignored(int signal) {
    struct sigaction current {};
    return sigaction(signal, nullptr, &current) == 0 && current.sa_handler == SIG_IGN;
}

}  // namespace

void EndAsSignalled(int signal) {
    CloseAllPorts();
    struct sigaction standard {};
    standard.sa_handler = SIG_DFL;
    sigemptyset(&standard.sa_mask);
    sigaction(signal, &standard, nullptr);
    sigset_t only;
    sigemptyset(&only);
    sigaddset(&only, signal);
    pthread_sigmask(SIG_UNBLOCK, &only, nullptr);
    raise(signal);
    _exit(128 + signal);  // only if the signal did not end the program after all
}

std::string EndingSignalName(int signal) {
    switch (signal) {
        case SIGINT:
            return "SIGINT";
        case SIGTERM:
            return "SIGTERM";
        case SIGHUP:
            return "SIGHUP";
        default:
            break;
    }
    return "signal " + std::to_string(signal);
}

void ClosePortOnEndingSignals() {
    if (wakeUp[0] >= 0 || pipe2(wakeUp, O_CLOEXEC | O_NONBLOCK) != 0) return;
    auto* notifier =
        new QSocketNotifier(wakeUp[0], QSocketNotifier::Read, QCoreApplication::instance());
    QObject::connect(notifier, &QSocketNotifier::activated, [] { TakeSignal(); });
    struct sigaction action {};
    action.sa_handler = NoteSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int signal : EndingSignals) {
        if (!Ignored(signal)) sigaction(signal, &action, nullptr);
    }
    // A write past the file-size limit fails (EFBIG) as on a full disk, so that the record says
    // what it could not keep, rather than ending the program in the middle of a clear.
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    sigaction(SIGXFSZ, &ignore, nullptr);
}

}  // namespace razidoziv
