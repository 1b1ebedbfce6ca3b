// termios is the POSIX way to set up a serial line; this file turns our working mode and
// line settings into its flags, and the system's open errors into the port's reasons.
#include "PosixTermios.h"

#include <cerrno>

namespace razidoziv {
namespace {

struct SpeedPair {
    unsigned baud;
    speed_t speed;
};

constexpr SpeedPair Speeds[] = {
    {4800, B4800},   {9600, B9600},   {19200, B19200},
    {38400, B38400}, {57600, B57600}, {115200, B115200},
};

struct SizePair {
    int dataBits;
    tcflag_t flag;
};

constexpr SizePair Sizes[] = {{5, CS5}, {6, CS6}, {7, CS7}, {8, CS8}};

speed_t SpeedConstant(unsigned baud) {
    for (const SpeedPair& pair : Speeds) {
        if (pair.baud == baud) return pair.speed;
    }
    return B0;
}

unsigned BaudOf(speed_t speed) {
    for (const SpeedPair& pair : Speeds) {
        if (pair.speed == speed) return pair.baud;
    }
    return 0;
}

tcflag_t SizeFlag(int dataBits) {
    for (const SizePair& pair : Sizes) {
        if (pair.dataBits == dataBits) return pair.flag;
    }
    return CS8;
}

int DataBitsOf(tcflag_t flags) {
    for (const SizePair& pair : Sizes) {
        if (pair.flag == (flags & CSIZE)) return pair.dataBits;
    }
    return 8;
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

LineSettings LineSettingsOf(const termios& mode) {
    LineSettings line;
    line.baud = BaudOf(cfgetospeed(&mode));
    line.parity = (mode.c_cflag & PARENB) == 0 ? 'n' : ((mode.c_cflag & PARODD) != 0 ? 'o' : 'e');
    line.dataBits = DataBitsOf(mode.c_cflag);
    line.stopBits = (mode.c_cflag & CSTOPB) != 0 ? 2 : 1;
    return line;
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
