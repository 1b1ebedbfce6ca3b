// termios is the POSIX way to set up a serial line; this file turns our working mode and
// line settings into its flags, and the system's open errors into the port's reasons.
#include "PosixTermios.h"

#include <cerrno>

namespace razidoziv {
namespace {

speed_t SpeedConstant(unsigned baud) {
    switch (baud) {
        case 4800:
            return B4800;
        case 9600:
            return B9600;
        case 19200:
            return B19200;
        case 38400:
            return B38400;
        case 57600:
            return B57600;
        case 115200:
            return B115200;
        default:
            return B0;
    }
}

tcflag_t SizeFlag(int dataBits) {
    switch (dataBits) {
        case 5:
            return CS5;
        case 6:
            return CS6;
        case 7:
            return CS7;
        default:
            return CS8;
    }
}

}  // namespace

void SetWorkingMode(termios& mode) {
    mode.c_iflag &=
        ~static_cast<tcflag_t>(IGNBRK | BRKINT | IGNPAR | PARMRK | INPCK | ISTRIP | INLCR | IGNCR |
                               ICRNL | IXON | IXOFF | IXANY | IUCLC | IMAXBEL);
    mode.c_oflag &= ~static_cast<tcflag_t>(OPOST);
    mode.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHOE | ECHOK | ECHONL | ICANON | ISIG | IEXTEN);
    mode.c_cflag &= ~static_cast<tcflag_t>(CRTSCTS);
    mode.c_cflag |= CLOCAL | CREAD;
    // Reads return at once with what is there; the device's poll supplies the 1 ms wait.
    mode.c_cc[VMIN] = 0;
    mode.c_cc[VTIME] = 0;
}

bool SetLineSettings(termios& mode, const LineSettings& settings) {
    const speed_t speed = SpeedConstant(settings.baud);
    if (speed == B0) return false;
    cfsetispeed(&mode, speed);
    cfsetospeed(&mode, speed);
    mode.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB | PARODD | CSTOPB);
    mode.c_cflag |= SizeFlag(settings.dataBits);
    if (settings.parity == 'e' || settings.parity == 'o') mode.c_cflag |= PARENB;
    if (settings.parity == 'o') mode.c_cflag |= PARODD;
    if (settings.stopBits == 2) mode.c_cflag |= CSTOPB;
    return true;
}

OpenFailure FailureOfOpenError(int error) {
    switch (error) {
        case ENOENT:
        case ENOTDIR:
        case ENXIO:
        case ENODEV:
        // A serial port whose hardware is missing (a ttyS without a UART) fails its open so.
        case EIO:
            return OpenFailure::NoDevice;
        case EACCES:
        case EPERM:
        case EROFS:
            return OpenFailure::AccessDenied;
        case EBUSY:
            return OpenFailure::Busy;
        case EISDIR:
            return OpenFailure::NotATerminal;
        default:
            return OpenFailure::Other;
    }
}

}  // namespace razidoziv
