#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "Frame.h"
#include "PortLoop.h"
#include "PortTask.h"
#include "SerialPort.h"

namespace razidoziv {

// A request whose try ended before any whole frame came: the module may still answer it.
struct OwedReply {
    std::string command;
    std::string settings;  // the line settings it was sent with
};

// One port's link to the module for one procedure: the port, the last reply on it, the
// requests it may still answer, and the loop it waits in. The window's procedures have one on
// the window's port; the command line has one per port, all waiting in one loop.
//
// The module answers in order, one frame per request it heard. A frame that comes while an
// earlier request is still owed its reply is that request's, however late, and is passed over;
// only with nothing owed is a frame the reply to the request just sent. What is owed stays
// across the port's close and reopen with the same line settings; it is dropped with the port
// (another device) and, when the port reopens with other line settings, for the settings at
// which no frame ever came (the module was not speaking them).
class PortLink {
  public:
    // On a port of its own.
    explicit PortLink(PortLoop& loop);
    // On a port that outlives the link (the window's).
    PortLink(PortLoop& loop, SerialPort& port);
    PortLink(const PortLink&) = delete;
    PortLink& operator=(const PortLink&) = delete;

  private:
    std::unique_ptr<SerialPort> ownPort_;

  public:
    PortLoop& loop;
    SerialPort& port;

    ReplyBytes ReplyBuffer{};
    int ReplyLength = 0;    // bytes collected for the current reply
    std::string LastReply;  // the last reply that arrived whole, up to its first zero byte

    std::vector<OwedReply> owed;
    // The requests whose replies came after their tries gave up, in order: frames passed over.
    std::vector<std::string> cameLate;
    // Those of them that came before the next request went out, so that they can be no other's
    // (a confirmation that came late).
    std::vector<std::string> cameBeforeNext;

  private:
    friend class PortLinkAccess;
    std::string owedPath_;              // the device the owed replies were asked on
    std::vector<std::string> heardAt_;  // line settings at which a whole frame came
};

// Sends the command as a frame and collects its reply for at most ReplyTimeLimitMs: true for a
// whole reply with the right checksum that cannot be the reply to an earlier request.
Task<bool> Transact(PortLink& link, std::string_view command);

// S01 answered with a checked reply of exactly 15 bytes; the others answered at all.
Task<bool> RequestSerial(PortLink& link);
Task<bool> RequestVersion(PortLink& link);
Task<bool> RequestCustomer(PortLink& link);
Task<bool> RequestClear(PortLink& link);

// The fields of the link's LastReply, read right after the transaction that brought it.
std::string SerialNumberField(const PortLink& link);
std::string VersionField(const PortLink& link);
std::string CustomerField(const PortLink& link);

// Runs one task of the link to its end in a loop of its own; events run between the waits.
template <typename T>
T RunToEnd(PortLoop& loop, Task<T> task, const std::function<void()>& events = {}) {
    loop.Start(task);
    loop.Run(events);
    return std::move(task.Result());
}

}  // namespace razidoziv
