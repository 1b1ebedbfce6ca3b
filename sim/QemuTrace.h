#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "LineSettings.h"

namespace razidoziv::sim {

// The emulated chips whose line settings QEMU reports through its trace events.
enum class TracedChip {
    Uart16550,  // isa-serial: serial_update_parameters
    Ftdi,       // usb-serial: usb_serial_set_baud, usb_serial_set_data, usb_serial_reset
};

std::optional<TracedChip> TracedChipNamed(std::string_view name);  // "16550" or "ftdi"

// What the guest last set in the chip. A setting the chip refused, or one not yet set since
// the chip was reset, leaves its part unknown.
struct TracedLine {
    unsigned baud = 0;  // 0: unknown
    char parity = 0;    // 'n', 'e', 'o'; 0: unknown
    int dataBits = 0;
    int stopBits = 0;
    // The settings a module on the wire would meet; nothing while any part is unknown.
    std::optional<LineSettings> Known() const;
};

// Applies one line of QEMU's log trace output ("serial_update_parameters baudrate=57600
// parity='E' data=8 stop=1", optionally after "PID@SECONDS:"); lines of other events or
// chips leave the line as it was. True when the line was one of the chip's settings.
bool ApplyTraceLine(TracedChip chip, std::string_view text, TracedLine& line);

// Follows QEMU's trace file as QEMU writes it, from its first line.
class TraceFollower {
  public:
    TraceFollower(std::string path, TracedChip chip);
    ~TraceFollower();
    TraceFollower(const TraceFollower&) = delete;
    TraceFollower& operator=(const TraceFollower&) = delete;

    // Reads whatever QEMU has written since the last call; the file may not exist yet.
    void Update();
    const TracedLine& Line() const { return line_; }

  private:
    std::string path_;
    TracedChip chip_;
    int fd_ = -1;
    std::string partial_;
    TracedLine line_;
};

}  // namespace razidoziv::sim
