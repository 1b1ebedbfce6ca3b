#pragma once

#include <string_view>

#include "Clock.h"
#include "PortLink.h"
#include "SerialPort.h"

namespace razidoziv::test {

// A port's link driven one request at a time, as a test asks: each call runs the transaction
// to its end. The reply state is the link's, under the names the link gives it.
class TestLink {
  public:
    explicit TestLink(SerialPort& port = CommPort, Clock& clock = LinkClock())
        : loop(clock), link(loop, port) {}

    bool Transact(std::string_view command) {
        return RunToEnd(loop, razidoziv::Transact(link, command));
    }
    bool RequestSerial() { return RunToEnd(loop, razidoziv::RequestSerial(link)); }
    bool RequestVersion() { return RunToEnd(loop, razidoziv::RequestVersion(link)); }
    bool RequestCustomer() { return RunToEnd(loop, razidoziv::RequestCustomer(link)); }
    bool RequestClear() { return RunToEnd(loop, razidoziv::RequestClear(link)); }

    PortLoop loop;
    PortLink link;
    ReplyBytes& ReplyBuffer = link.ReplyBuffer;
    int& ReplyLength = link.ReplyLength;
    std::string& LastReply = link.LastReply;
};

}  // namespace razidoziv::test
