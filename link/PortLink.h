#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Frame.h"
#include "PortLoop.h"
#include "PortTask.h"
#include "SerialPort.h"

namespace razidoziv {

// A module answers a request it heard within this long, or never: a request unanswered for
// longer was missed.
inline constexpr unsigned LongestLateReplyMs = 1000;
// How much later than the reply before it a slow module's next reply may come, on a module
// that answers each request about as late as the one before.
inline constexpr unsigned LateReplySpreadMs = 250;

// A request whose try ended before any whole frame came: the module may still answer it.
struct OwedReply {
    std::string command;
    std::string settings;        // the line settings it was sent with
    std::uint64_t sentAtMs = 0;  // when its frame had gone out, on the loop's clock
};

// A frame that came after its request's try had given up, so that it was passed over.
struct LateReply {
    std::string command;
    std::string device;  // the port's, and its number (0: none)
    int portNumber = 0;
    std::string settings;
    // From the request's frame going out to the reply's end, at the least: the reply may answer
    // an earlier request still.
    std::uint64_t afterMs = 0;
    bool beforeNext = false;  // it came before the next request went out: it is no other's
    bool timed = true;        // read as it came, not found waiting later
};

// One port's link to the module for one procedure: the port, the last reply on it, the
// requests it may still answer, and the loop it waits in. The window's procedures have one on
// the window's port; the command line has one per port, all waiting in one loop.
//
// The module answers in order, one frame per request it heard, and may miss a request or
// answer it late. A frame is harmful only when it is taken for a request of another command,
// so the link never lets requests of two commands be owed at once:
// - A frame that comes while the requests owed are tries of the very command now asked is
//   taken as its reply, whichever try it answers: they all ask the same thing. One of those
//   tries is then still owed, since its reply may yet come.
// - Before a request of another command goes out, what is owed is waited for: until each owed
//   try's reply has come or can no longer come (about as late after its request as the last
//   late reply was after its own, and never later than LongestLateReplyMs). A module that
//   missed a request costs that wait; a slow one has its late replies passed over in it.
// - A frame that names another command at positions 2 to 4 (in either case) than the one
//   asked is never taken for its reply. Where the module is seen to name the command in its
//   replies, a late reply is known by its name, and nothing is waited for.
// What is owed stays across the port's close and reopen, at any line settings (a reply asked
// for at one speed may still be read whole at another, as on a pseudo-terminal); it is
// dropped with another device.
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

    std::vector<OwedReply> owed;  // all of one command
    // The replies that came after their tries gave up, in order: frames passed over.
    std::vector<LateReply> cameLate;
    // The requests given up as never heard, in order: their replies did not come in time.
    std::vector<OwedReply> missed;

  private:
    friend class PortLinkAccess;
    std::string owedPath_;            // the device the owed replies were asked on
    std::vector<std::string> named_;  // commands the module names in its replies
    // How late the last reply to an owed request of a command may have come, at the most.
    struct Lateness {
        std::string command;  // its three letters
        std::uint64_t afterMs = 0;
    };
    std::optional<Lateness> lastLate_;
};

// Sends the command as a frame and collects its reply for at most ReplyTimeLimitMs: true for a
// whole reply with the right checksum that cannot be the reply to another command's request.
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
