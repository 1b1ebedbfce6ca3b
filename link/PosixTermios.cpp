// termios is the POSIX way to set up a serial line; this file turns our working mode and
// line settings into its flags, and the system's open errors into the port's reasons.
#include "PosixTermios.h"

#include <sys/sysmacros.h>

#include <cerrno>
#include <iterator>

namespace razidoziv {
namespace {

// The termios constants of the sweep's speeds, in the order of LineSpeeds.
constexpr speed_t SpeedConstants[] = {B4800, B9600, B19200, B38400, B57600, B115200};
static_assert(std::size(SpeedConstants) == LineSpeeds.size());

// Flags of c_cflag besides size, parity and stop bits that change the frame on the wire.
#ifdef ADDRB
constexpr tcflag_t OtherFramingFlags = CMSPAR | ADDRB;  // stick parity; RS-485 address bit
#else
constexpr tcflag_t OtherFramingFlags = CMSPAR;  // stick (mark or space) parity
#endif

// Character devices that are terminals but never serial lines (Linux's fixed numbers).
constexpr unsigned TtyAuxMajor = 5;  // 5:0 /dev/tty, 5:1 /dev/console, 5:2 /dev/ptmx
constexpr unsigned LastRefusedAuxMinor = 2;
// Major 4 holds the virtual consoles (minors 0 to 63, /dev/tty0 to /dev/tty63) and then the
// board's serial ports (64 on, /dev/ttyS0 on).
constexpr unsigned TtyMajor = 4;
constexpr unsigned FirstSerialMinor = 64;

struct SizePair {
    int dataBits;
    tcflag_t flag;
};

constexpr SizePair Sizes[] = {{5, CS5}, {6, CS6}, {7, CS7}, {8, CS8}};

speed_t SpeedConstant(unsigned baud) {
    for (std::size_t i = 0; i < LineSpeeds.size(); ++i) {
        if (LineSpeeds[i] == baud) return SpeedConstants[i];
    }
    return B0;
}

unsigned BaudOf(speed_t speed) {
    for (std::size_t i = 0; i < LineSpeeds.size(); ++i) {
        if (SpeedConstants[i] == speed) return LineSpeeds[i];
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
    mode.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB | PARODD | CSTOPB | OtherFramingFlags);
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

OpenFailure FailureOfTerminalQuery(int error) {
    return error == ENOTTY || error == EINVAL ? OpenFailure::NotATerminal : OpenFailure::Other;
}

bool IsRefusedTerminal(dev_t device) {
    if (major(device) == TtyAuxMajor) return minor(device) <= LastRefusedAuxMinor;
    return major(device) == TtyMajor && minor(device) < FirstSerialMinor;
}

}  // namespace razidoziv
