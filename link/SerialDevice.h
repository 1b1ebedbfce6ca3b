#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "LineSettings.h"

namespace razidoziv {

// Why a device could not be opened as a port.
enum class OpenFailure {
    None,
    NoDevice,      // no such path, or the port number has no device
    NotATerminal,  // the path exists but is not a serial device
    AccessDenied,  // no permission (typically not in the dialout group)
    Busy,          // another program holds it
    Other,
};

// The longest a write may wait for a line that does not drain.
inline constexpr unsigned WriteLimitMs = 250;

// What the port needs of the operating system's serial device. The system's own is
// made by MakeSystemSerialDevice; tests put doubles in its place.
class SerialDevice {
  public:
    virtual ~SerialDevice() = default;
    // Opens an existing serial device for reading and writing, exclusively, and saves its
    // settings to be put back by Close.
    virtual bool Open(const std::string& path) = 0;
    virtual OpenFailure LastOpenFailure() const = 0;
    // The system's own words for why the last open failed (UTF-8); empty when it has none.
    virtual std::string LastOpenFailureText() const = 0;
    // Raw bytes both ways; a read waits about 1 ms when nothing is there.
    virtual void ApplyWorkingMode() = 0;
    virtual void ApplyLineSettings(const LineSettings& settings) = 0;
    // Writes all the bytes, waiting at most about WriteLimitMs for the line to take them;
    // false when they could not all be written.
    virtual bool Write(const std::uint8_t* bytes, std::size_t count) = 0;
    // Drops whatever has arrived in the input and not been read yet.
    virtual void DiscardInput() = 0;
    // One read of at most one byte; true when a byte came back.
    virtual bool ReadByte(std::uint8_t& value) = 0;
    // One read of at most one byte that returns at once; a device that cannot read without
    // waiting waits as ReadByte does.
    virtual bool ReadWaiting(std::uint8_t& value) { return ReadByte(value); }
    // What a wait for input can watch: a POSIX descriptor, or on Windows the event of the read
    // a ReadWaiting that found nothing left pending. -1 when nothing can be watched, and a
    // waiter then tries ReadWaiting every millisecond.
    virtual int WaitHandle() const { return -1; }
    // Puts the saved settings back, releases the device and closes it.
    virtual void Close() = 0;
};

std::unique_ptr<SerialDevice> MakeSystemSerialDevice();

// Names a folder whose COMn stand for the ports (a trial's pseudo-terminals), where the
// platform's ports live otherwise.
inline constexpr char PortFolderVariable[] = "RAZIDOZIV_PORT_DIR";

// The device behind port COMn: the path the port map pins it to, else the platform's own;
// empty when that port has no device.
std::string DevicePathOf(int portNumber);

// The device a port's path leads to, links followed; the path itself when it leads nowhere.
std::string DeviceBehind(const std::string& path);

}  // namespace razidoziv
