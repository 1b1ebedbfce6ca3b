#include "SerialPort.h"

#include <algorithm>
#include <filesystem>
#include <vector>

#include "Clock.h"

namespace razidoziv {

SerialPort CommPort;

namespace {

// Every port that is open now, so that the program's end can put each of them back.
std::vector<SerialPort*>& OpenPorts() {
    // Never destroyed, so that a port closed at the program's very end still finds it.
    static auto* ports = new std::vector<SerialPort*>;
    return *ports;
}

void Forget(SerialPort* port) {
    std::vector<SerialPort*>& ports = OpenPorts();
    ports.erase(std::remove(ports.begin(), ports.end(), port), ports.end());
}

}  // namespace

SerialPort::~SerialPort() {
    Close();
}

SerialDevice& SerialPort::Device() {
    if (!device) device = MakeSystemSerialDevice();
    return *device;
}

bool SerialPort::Open(int number, const std::string& lineSettings) {
    return OpenDevice(DevicePathOf(number), number, lineSettings);
}

bool SerialPort::OpenDevice(const std::string& devicePath, int number,
                            const std::string& lineSettings) {
    if (isOpen) Close();
    portNumber = number;
    settings = lineSettings;
    path = devicePath;
    if (path.empty()) {
        lastFailure = OpenFailure::NoDevice;
        lastFailureText.clear();
        return false;
    }
    SerialDevice& serial = Device();
    if (!serial.Open(path)) {
        lastFailure = serial.LastOpenFailure();
        lastFailureText = serial.LastOpenFailureText();
        return false;
    }
    lastFailure = OpenFailure::None;
    lastFailureText.clear();
    isOpen = true;
    OpenPorts().push_back(this);
    serial.ApplyWorkingMode();
    // A string the parser rejects leaves the line as the device had it; the open stands.
    if (const std::optional<LineSettings> line = ParseLineSettings(settings)) {
        serial.ApplyLineSettings(*line);
    }
    return true;
}

void SerialPort::Close() {
    if (!isOpen) return;
    Device().Close();
    isOpen = false;
    Forget(this);
}

bool SerialPort::Write(const std::uint8_t* bytes, std::size_t count) {
    return isOpen && (count == 0 || Device().Write(bytes, count));
}

bool SerialPort::ReadByte(std::uint8_t& value) {
    if (!isOpen) {
        // Without a port a read still takes its millisecond, so a wait loop cannot spin.
        LinkClock().SleepMs(1);
        return false;
    }
    return Device().ReadByte(value);
}

bool SerialPort::ReadWaiting(std::uint8_t& value) {
    return isOpen && Device().ReadWaiting(value);
}

void SerialPort::DiscardInput() {
    if (isOpen) Device().DiscardInput();
}

int SerialPort::WaitHandle() const {
    return isOpen && device ? device->WaitHandle() : -1;
}

void SerialPort::UseDevice(std::unique_ptr<SerialDevice> replacement) {
    Close();
    device = std::move(replacement);
}

std::string DeviceBehind(const std::string& path) {
    std::error_code error;
    const std::filesystem::path device = std::filesystem::canonical(path, error);
    return error ? path : device.string();
}

bool OpenCommPort(int portNumber, const std::string& settings) {
    return CommPort.Open(portNumber, settings);
}

void CloseCommPort() {
    CommPort.Close();
}

void UseSerialDevice(std::unique_ptr<SerialDevice> device) {
    CommPort.UseDevice(std::move(device));
}

void CloseAllPorts() {
    // Each close takes the port off the list.
    while (!OpenPorts().empty()) OpenPorts().back()->Close();
}

}  // namespace razidoziv
