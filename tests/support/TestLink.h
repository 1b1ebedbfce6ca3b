#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "Clock.h"
#include "PortLink.h"
#include "SerialPort.h"

namespace razidoziv::test {

// The commands whose replies came after their tries gave up, in order.
inline std::vector<std::string> LateCommands(const PortLink& link) {
    std::vector<std::string> commands;
    for (const LateReply& late : link.cameLate) commands.push_back(late.command);
    return commands;
}

// The link's clock as it is at each reading: a test may put another clock in (or the system's
// back) after its link was made.
class CurrentLinkClock final : public Clock {
  public:
    std::uint64_t NowMs() override { return LinkClock().NowMs(); }
    void SleepMs(unsigned ms) override { LinkClock().SleepMs(ms); }
};

// A port's link driven one request at a time, as a test asks: each call runs the transaction
// to its end in the link's loop, with events run between the waits as the window's are. The
// reply state is the link's, under the names the link gives it.
class TestLink {
  public:
    // On the link's clock of the moment, whichever it is then.
    explicit TestLink(SerialPort& port = CommPort) : loop(current_), link(loop, port) {}
    TestLink(SerialPort& port, Clock& clock) : loop(clock), link(loop, port) {}
    TestLink(const TestLink&) = delete;
    TestLink& operator=(const TestLink&) = delete;

    bool Transact(std::string_view command) { return Run(razidoziv::Transact(link, command)); }
    bool RequestSerial() { return Run(razidoziv::RequestSerial(link)); }
    bool RequestVersion() { return Run(razidoziv::RequestVersion(link)); }
    bool RequestCustomer() { return Run(razidoziv::RequestCustomer(link)); }
    bool RequestClear() { return Run(razidoziv::RequestClear(link)); }

    std::string SerialNumberField() const { return razidoziv::SerialNumberField(link); }
    std::string VersionField() const { return razidoziv::VersionField(link); }
    std::string CustomerField() const { return razidoziv::CustomerField(link); }
    // The reply now in the buffer has the right checksum digits.
    bool VerifyReply() const { return VerifyReplyBytes(link.ReplyBuffer, link.ReplyLength); }

    // Run after every wait of the loop while a call runs (the window's repainting).
    std::function<void()> events;

  private:
    // The loop goes on looking at every task it was ever given (PortLoop::Start keeps a
    // reference to it), so each call's task lives as long as the loop: RunToEnd's would be
    // gone by the next call.
    bool Run(Task<bool> task) {
        Task<bool>& kept = tasks_.emplace_back(std::move(task));
        loop.Start(kept);
        loop.Run(events);
        return kept.Result();
    }

    CurrentLinkClock current_;
    std::deque<Task<bool>> tasks_;

  public:
    PortLoop loop;
    PortLink link;
    ReplyBytes& ReplyBuffer = link.ReplyBuffer;
    int& ReplyLength = link.ReplyLength;
    std::string& LastReply = link.LastReply;
};

}  // namespace razidoziv::test
