#pragma once

#include <string>
#include <string_view>

#include "Frame.h"
#include "PortLoop.h"
#include "PortTask.h"
#include "SerialPort.h"

namespace razidoziv {

// One port's own link when several ports are worked at once: the port, its last reply and
// the loop that waits for it. The exchange is the window's, byte for byte and pause for pause;
// only the waiting differs: instead of reading every millisecond, the port waits in the loop
// for its input or its deadline, while the other ports go on.
struct PortLink {
    explicit PortLink(PortLoop& loop) : loop(loop) {}
    PortLoop& loop;
    SerialPort port;
    ReplyFrame reply;
};

// Sends the command as a frame and collects the reply for at most ReplyTimeLimitMs: true for a
// whole reply with the right checksum, as the window's Transact.
Task<bool> Transact(PortLink& link, std::string_view command);

// S01 answered with a checked reply of exactly 15 bytes; the others as the window's.
Task<bool> RequestSerial(PortLink& link);
Task<bool> RequestVersion(PortLink& link);
Task<bool> RequestCustomer(PortLink& link);
Task<bool> RequestClear(PortLink& link);

}  // namespace razidoziv
