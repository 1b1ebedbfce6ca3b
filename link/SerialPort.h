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
    std::string settings;                         // line settings of the last open attempt
    std::string path;                             // device of the last open attempt
    OpenFailure lastFailure = OpenFailure::None;  // why the last open attempt failed
    std::string lastFailureText;                  // the same in the system's words, if any
};
extern TCommPort CommPort;

bool OpenCommPort(int portNumber, const std::string& settings);
void CloseCommPort();
// Each write is followed by its pause; false when the line did not take all the bytes.
bool SendByte(std::uint8_t value);
bool SendBlock(const std::uint8_t* bytes, int count);
bool ReadByte(std::uint8_t& value);
// Drops whatever has arrived and not been read yet.
void DiscardInput();

// Puts a device in place of the system's (nullptr: the system's again); closes any open port.
void UseSerialDevice(std::unique_ptr<SerialDevice> device);

}  // namespace razidoziv
