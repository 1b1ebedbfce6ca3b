#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "SerialDevice.h"

namespace razidoziv {

// The one serial port of the program.
struct TCommPort {
    std::unique_ptr<SerialDevice> device;  // the system's device unless a test put in another
    bool isOpen = false;
    int portNumber = 0;
    std::string path;                             // device of the last open attempt
    OpenFailure lastFailure = OpenFailure::None;  // why the last open attempt failed
    std::string lastFailureText;                  // the same in the system's words, if any
};
extern TCommPort CommPort;

bool OpenCommPort(int portNumber, const std::string& settings);
void CloseCommPort();
void SendByte(std::uint8_t value);
void SendBlock(const std::uint8_t* bytes, int count);
bool ReadByte(std::uint8_t& value);

// Puts a device in place of the system's (nullptr: the system's again); closes any open port.
void UseSerialDevice(std::unique_ptr<SerialDevice> device);

}  // namespace razidoziv
