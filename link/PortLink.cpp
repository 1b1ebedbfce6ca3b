#include "PortLink.h"

#include <algorithm>
#include <cctype>

#include "Commands.h"

namespace razidoziv {

PortLink::PortLink(PortLoop& loop)
    : ownPort_(std::make_unique<SerialPort>()), loop(loop), port(*ownPort_) {}

PortLink::PortLink(PortLoop& loop, SerialPort& port) : loop(loop), port(port) {}

namespace {

// The module's command of that name; empty when it is none.
std::string_view ModuleCommand(std::string_view code) {
    const auto known = std::find(std::begin(CommandCodes), std::end(CommandCodes), code);
    return known != std::end(CommandCodes) ? *known : std::string_view{};
}

// The command a whole frame names at positions 2 to 4, in either case; empty when those
// characters name none.
std::string_view NamedCommand(const ReplyBytes& frame, int length) {
    if (length < 1 + static_cast<int>(CommandCodeLength)) return {};
    std::string code;
    for (std::size_t i = 1; i <= CommandCodeLength; ++i) {
        code += static_cast<char>(std::toupper(frame[i]));
    }
    return ModuleCommand(code);
}

}  // namespace

// What the transaction keeps between requests on the link.
class PortLinkAccess {
  public:
    // The owed replies still standing for a request: another device owes nothing, and none
    // outlives the longest a module takes to answer. Other line settings change nothing: a
    // reply asked for at one speed may still be read whole at another.
    static void SettleForRequest(PortLink& link, std::uint64_t now) {
        if (link.port.path != link.owedPath_) {
            link.owed.clear();
            link.missed.clear();
            link.named_.clear();
            link.lastLate_.reset();
            link.owedPath_ = link.port.path;
        }
        while (!link.owed.empty() && now > link.owed.front().sentAtMs + LongestLateReplyMs) {
            GiveUpOldest(link);
        }
    }

    static std::string_view OwedCommand(const PortLink& link) {
        return link.owed.empty() ? std::string_view{} : CommandCode(link.owed.front().command);
    }

    // The module is known to name this command in its replies to it.
    static bool Names(const PortLink& link, std::string_view code) {
        return std::find(link.named_.begin(), link.named_.end(), code) != link.named_.end();
    }

    // Whether what is owed must be waited for before this command goes out: it is another
    // command's, and its late replies could not be told from this one's by their names.
    static bool MustAwaitOwed(const PortLink& link, std::string_view command) {
        const std::string_view owed = OwedCommand(link);
        return !owed.empty() && owed != CommandCode(command) && !Names(link, owed);
    }

    // By when the oldest owed request's reply must have come, if it comes at all.
    static std::uint64_t ExpectedBy(const PortLink& link) {
        const OwedReply& oldest = link.owed.front();
        const std::uint64_t longest = oldest.sentAtMs + LongestLateReplyMs;
        if (!link.lastLate_ || link.lastLate_->command != CommandCode(oldest.command))
            return longest;
        return std::min(longest, oldest.sentAtMs + link.lastLate_->afterMs + LateReplySpreadMs);
    }

    // The oldest owed request will not be answered any more: the module missed it.
    static void GiveUpOldest(PortLink& link) {
        link.missed.push_back(link.owed.front());
        link.owed.erase(link.owed.begin());
    }

    // A whole frame came while no request was waiting for it. It settles the oldest owed
    // request, unless it names another command: then, as with nothing owed, it is no one's.
    static void SettleBeforeRequest(PortLink& link, std::uint64_t now, bool timed) {
        if (link.owed.empty()) return;
        const std::string_view named = NamedCommand(link.ReplyBuffer, link.ReplyLength);
        if (!named.empty() && named != OwedCommand(link)) return;
        SettleOldest(link, now, true, timed);
    }

    // A whole frame came while the request just sent waited: true when it is that request's
    // reply. One that names another command is never taken for it: it settles a request of
    // that command still owed, or is the reply to an earlier one given up on, come too late.
    static bool TakeFrame(PortLink& link, std::string_view command, std::uint64_t sentAt,
                          std::uint64_t now) {
        const std::string_view asked = CommandCode(command);
        const std::string_view named = NamedCommand(link.ReplyBuffer, link.ReplyLength);
        const std::string_view owed = OwedCommand(link);
        if (!named.empty() && named != asked && !ModuleCommand(asked).empty()) {
            if (named == owed) SettleOldest(link, now, false);
            return false;
        }
        LearnNames(link, asked, named);
        // Owed tries of this very command ask what it asks: whichever of them the frame
        // answers, it is this request's answer, and one of them is still owed.
        if (owed == asked) {
            NoteLateness(link, now);
            link.owed.erase(link.owed.begin());
            link.owed.push_back({std::string(command), link.port.settings, sentAt});
        }
        return true;
    }

  private:
    // How late the module may be: as late as if the frame answered the oldest request owed,
    // the latest it can be. Waits are reckoned by it, so that no reply still to come is given
    // up.
    static void NoteLateness(PortLink& link, std::uint64_t now) {
        const OwedReply& oldest = link.owed.front();
        link.lastLate_ = {std::string(CommandCode(oldest.command)), now - oldest.sentAtMs};
    }

    // A late frame answers one of the requests owed. The operator is told of the latest, so
    // that the module is at least as late as it is said to be.
    static const OwedReply& LikeliestAnswered(const PortLink& link, std::uint64_t now) {
        const OwedReply* likeliest = &link.owed.front();
        for (const OwedReply& owed : link.owed) {
            if (now >= owed.sentAtMs + ReplyTimeLimitMs) likeliest = &owed;
        }
        return *likeliest;
    }

    static void SettleOldest(PortLink& link, std::uint64_t now, bool beforeNextRequest,
                             bool timed = true) {
        const OwedReply& answered = LikeliestAnswered(link, now);
        link.cameLate.push_back({answered.command, link.port.path, link.port.portNumber,
                                 answered.settings, now - answered.sentAtMs, beforeNextRequest,
                                 timed});
        NoteLateness(link, now);
        link.owed.erase(link.owed.begin());
    }

    // A module that named the command once and then not is not taken at its word any more.
    static void LearnNames(PortLink& link, std::string_view asked, std::string_view named) {
        const auto known = std::find(link.named_.begin(), link.named_.end(), asked);
        if (named == asked && known == link.named_.end()) link.named_.emplace_back(asked);
        if (named != asked && known != link.named_.end()) link.named_.erase(known);
    }
};

namespace {

constexpr unsigned BytePauseMs = 1;
constexpr unsigned BlockPauseMs = 5;

// The start byte, the payload, each checksum digit and the end byte go out in writes of their
// own, each followed by its pause; false as soon as one of them does not go out.
Task<bool> SendFrame(PortLink& link, std::string_view command) {
    const std::vector<std::uint8_t> frame = BuildFrame(command);
    const std::size_t digits = frame.size() - 3;
    struct Piece {
        std::size_t at;
        std::size_t count;
        unsigned pauseMs;
    };
    const Piece pieces[] = {{0, 1, BytePauseMs},
                            {1, command.size(), BlockPauseMs},
                            {digits, 1, BytePauseMs},
                            {digits + 1, 1, BytePauseMs},
                            {frame.size() - 1, 1, BytePauseMs}};
    for (const Piece& piece : pieces) {
        const bool written = link.port.Write(frame.data() + piece.at, piece.count);
        co_await link.loop.Sleep(piece.pauseMs);
        if (!written) co_return false;
    }
    co_return true;
}

// A line that chatters without pause always has more: each turn takes a few bytes and then
// looks at the clock again.
constexpr int BytesPerTurn = 64;

void StartReply(PortLink& link) {
    link.ReplyBuffer.fill(0);
    link.ReplyLength = 0;
}

bool FrameBegun(const PortLink& link) {
    return link.ReplyLength > 0 && link.ReplyBuffer[0] == FrameStart;
}

// Reads up to count bytes of what is waiting while no request waits for a reply: a whole frame
// in it settles an owed request, anything that is not a frame is dropped, a frame begun is
// kept. True when a byte came. timed: the link was watching the line, so a frame is read as
// it comes.
bool ReadBeforeRequest(PortLink& link, int count, bool timed) {
    std::uint8_t value = 0;
    bool received = false;
    for (int read = 0; read < count && link.port.ReadWaiting(value); ++read) {
        received = true;
        if (StoreReplyByte(link.ReplyBuffer, link.ReplyLength, value)) {
            PortLinkAccess::SettleBeforeRequest(link, link.loop.NowMs(), timed);
            StartReply(link);
        } else if (!FrameBegun(link)) {
            StartReply(link);  // not the start of a frame: noise
        }
    }
    return received;
}

// Before a request of another command, each owed request's reply is waited for until it has
// come or can no longer come; a reply still flowing at that time may finish within the grace.
Task<bool> AwaitOwedReplies(PortLink& link, std::string_view command) {
    PortLoop& loop = link.loop;
    bool input = false;
    bool received = false;
    while (PortLinkAccess::MustAwaitOwed(link, command)) {
        const std::uint64_t expected = PortLinkAccess::ExpectedBy(link);
        const std::uint64_t until = FrameBegun(link) ? expected + ReplyGraceMs : expected;
        if (loop.NowMs() >= until) {
            PortLinkAccess::GiveUpOldest(link);
            continue;
        }
        // A hung-up line reports input it never gives: the empty read takes its millisecond.
        if (input && !received) co_await loop.Sleep(1);
        input = co_await loop.Input(link.port, until);
        received = ReadBeforeRequest(link, BytesPerTurn, true);
    }
    co_return true;
}

// What came before the request goes before it is sent: a whole frame in it settles an owed
// request, anything else is dropped. Only what is there now is read.
void TakeWhatCameBefore(PortLink& link) {
    ReadBeforeRequest(link, static_cast<int>(ReplyBufferSize), false);
    // A frame cut off here is dropped; what is left of it then keeps the next reply from
    // completing, and that request ends unanswered: never a reply taken for another.
    link.port.DiscardInput();
    StartReply(link);
}

// Reads what is waiting; true when it completes a frame that is this request's reply. A frame
// that is not is passed over and the collecting starts again.
bool ReadWaitingBytes(PortLink& link, std::string_view command, std::uint64_t sentAt,
                      bool& received) {
    std::uint8_t value = 0;
    for (int i = 0; i < BytesPerTurn && link.port.ReadWaiting(value); ++i) {
        received = true;
        if (!StoreReplyByte(link.ReplyBuffer, link.ReplyLength, value)) continue;
        if (PortLinkAccess::TakeFrame(link, command, sentAt, link.loop.NowMs())) return true;
        StartReply(link);
    }
    return false;
}

// Collects reply bytes until a frame is whole or the time is up: once the limit has passed the
// try ends, except that a reply still flowing may finish within the grace.
Task<bool> CollectReply(PortLink& link, std::string_view command, std::uint64_t start) {
    PortLoop& loop = link.loop;
    std::uint64_t deadline = start + ReplyTimeLimitMs + 1;
    for (;;) {
        const bool input = co_await loop.Input(link.port, deadline);
        bool received = false;
        if (input && ReadWaitingBytes(link, command, start, received)) co_return true;
        const std::uint64_t now = loop.NowMs();
        const std::uint64_t limit = ReplyTimeLimitMs + (received ? ReplyGraceMs : 0);
        if (now - start > limit) co_return false;
        // A hung-up line reports input it never gives: the empty read takes its millisecond.
        if (input && !received) co_await loop.Sleep(1);
        const std::uint64_t limitPassed = start + ReplyTimeLimitMs + 1;
        deadline = received && now >= limitPassed ? now + 1 : limitPassed;
    }
}

}  // namespace

Task<bool> Transact(PortLink& link, std::string_view command) {
    StartReply(link);
    if (command.size() > MaxCommandLength) co_return false;
    PortLinkAccess::SettleForRequest(link, link.loop.NowMs());
    const bool awaited = co_await AwaitOwedReplies(link, command);
    static_cast<void>(awaited);  // a wait bounded by the clock always ends
    TakeWhatCameBefore(link);
    const bool sent = co_await SendFrame(link, command);
    if (!sent) co_return false;
    const std::uint64_t sentAt = link.loop.NowMs();
    const bool collected = co_await CollectReply(link, command, sentAt);
    if (!collected) {
        // Whatever the module makes of this request may still come: it is owed.
        link.owed.push_back({std::string(command), link.port.settings, sentAt});
        co_return false;
    }
    link.LastReply = ReplyText(link.ReplyBuffer, link.ReplyLength);
    co_return VerifyReplyBytes(link.ReplyBuffer, link.ReplyLength);
}

Task<bool> RequestSerial(PortLink& link) {
    const bool answered = co_await Transact(link, CmdSerial);
    co_return answered&& link.ReplyLength == SerialReplyLength;
}

Task<bool> RequestVersion(PortLink& link) {
    const bool answered = co_await Transact(link, CmdVersion);
    co_return answered;
}

Task<bool> RequestCustomer(PortLink& link) {
    const bool answered = co_await Transact(link, CmdCustomer);
    co_return answered;
}

Task<bool> RequestClear(PortLink& link) {
    const bool answered = co_await Transact(link, CmdClear);
    co_return answered;
}

std::string SerialNumberField(const PortLink& link) {
    return ReplyField(link.LastReply, SerialFieldLength);
}

std::string VersionField(const PortLink& link) {
    return ReplyField(link.LastReply, VersionFieldLength);
}

std::string CustomerField(const PortLink& link) {
    return ReplyField(link.LastReply, CustomerFieldLength);
}

}  // namespace razidoziv
