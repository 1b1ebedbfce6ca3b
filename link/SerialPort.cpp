#include "SerialPort.h"

#include "Clock.h"

namespace razidoziv {

TCommPort CommPort;

namespace {

SerialDevice& Device() {
    if (!CommPort.device) CommPort.device = MakeSystemSerialDevice();
    return *CommPort.device;
}

}  // namespace

bool OpenCommPort(int portNumber, const std::string& settings) {
    if (CommPort.isOpen) CloseCommPort();
    CommPort.portNumber = portNumber;
    CommPort.settings = settings;
    CommPort.path = DevicePathOf(portNumber);
    if (CommPort.path.empty()) {
        CommPort.lastFailure = OpenFailure::NoDevice;
        CommPort.lastFailureText.clear();
        return false;
    }
    SerialDevice& device = Device();
    if (!device.Open(CommPort.path)) {
        CommPort.lastFailure = device.LastOpenFailure();
        CommPort.lastFailureText = device.LastOpenFailureText();
        return false;
    }
    CommPort.lastFailure = OpenFailure::None;
    CommPort.lastFailureText.clear();
    CommPort.isOpen = true;
    device.ApplyWorkingMode();
    // A string the parser rejects leaves the line as the device had it; the open stands.
    if (const std::optional<LineSettings> line = ParseLineSettings(settings)) {
        device.ApplyLineSettings(*line);
    }
    return true;
}

void CloseCommPort() {
    if (!CommPort.isOpen) return;
    Device().Close();
    CommPort.isOpen = false;
}

bool SendByte(std::uint8_t value) {
    const bool written = CommPort.isOpen && Device().Write(&value, 1);
    LinkClock().SleepMs(1);
    return written;
}

bool SendBlock(const std::uint8_t* bytes, int count) {
    const bool written =
        CommPort.isOpen && (count <= 0 || Device().Write(bytes, static_cast<std::size_t>(count)));
    LinkClock().SleepMs(5);
    return written;
}

bool ReadByte(std::uint8_t& value) {
    if (!CommPort.isOpen) {
        // Without a port a read still takes its millisecond, so a wait loop cannot spin.
        LinkClock().SleepMs(1);
        return false;
    }
    return Device().ReadByte(value);
}

void DiscardInput() {
    if (CommPort.isOpen) Device().DiscardInput();
}

void UseSerialDevice(std::unique_ptr<SerialDevice> device) {
    CloseCommPort();
    CommPort.device = std::move(device);
}

}  // namespace razidoziv
