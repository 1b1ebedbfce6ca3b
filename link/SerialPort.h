#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "SerialDevice.h"

namespace razidoziv {

// One serial port: the device behind it, whether it is open, and why its last open failed.
// Each port object opens, locks, restores and closes its own device; several may be open at
// once (the command line works a whole bench at the same time), while the window only ever
// uses CommPort. The state fields are for reading; the methods keep them.
class SerialPort {
  public:
    SerialPort() = default;
    explicit SerialPort(std::unique_ptr<SerialDevice> device) : device(std::move(device)) {}
    ~SerialPort();
    SerialPort(const SerialPort&) = delete;
    SerialPort& operator=(const SerialPort&) = delete;

    // Port COMn with a line settings string: its device is DevicePathOf(portNumber).
    bool Open(int portNumber, const std::string& settings);
    // A device named by its path; portNumber is the COM number it stands for, 0 when none.
    bool OpenDevice(const std::string& devicePath, int portNumber, const std::string& settings);
    // Puts the port's own settings back and releases it.
    void Close();

    // One write of all the bytes, bounded in time; false when the line did not take them.
    bool Write(const std::uint8_t* bytes, std::size_t count);
    // One read of at most one byte, waiting about 1 ms when nothing is there.
    bool ReadByte(std::uint8_t& value);
    // One read of at most one byte that does not wait.
    bool ReadWaiting(std::uint8_t& value);
    // Drops whatever has arrived and not been read yet.
    void DiscardInput();
    // What a wait for input on this port can watch; -1 when it cannot be watched.
    int WaitHandle() const;

    // Puts a device in place of the system's (nullptr: the system's again); closes the port.
    void UseDevice(std::unique_ptr<SerialDevice> replacement);

    std::unique_ptr<SerialDevice> device;  // the system's device unless a test put in another
    bool isOpen = false;
    int portNumber = 0;
    std::string settings;                         // line settings of the last open attempt
    std::string path;                             // device of the last open attempt
    OpenFailure lastFailure = OpenFailure::None;  // why the last open attempt failed
    std::string lastFailureText;                  // the same in the system's words, if any

  private:
    SerialDevice& Device();
};

// The window's one serial port: its procedures work on it through a PortLink.
using TCommPort = SerialPort;
extern SerialPort CommPort;

bool OpenCommPort(int portNumber, const std::string& settings);
void CloseCommPort();

// Puts a device in place of the system's (nullptr: the system's again); closes any open port.
void UseSerialDevice(std::unique_ptr<SerialDevice> device);

// Closes every port that is open, each put back and released: for the program's end.
void CloseAllPorts();

}  // namespace razidoziv
