#include "PortLink.h"

#include <algorithm>

#include "Commands.h"

namespace razidoziv {

PortLink::PortLink(PortLoop& loop)
    : ownPort_(std::make_unique<SerialPort>()), loop(loop), port(*ownPort_) {}

PortLink::PortLink(PortLoop& loop, SerialPort& port) : loop(loop), port(port) {}

// What the transaction keeps between requests on the link.
class PortLinkAccess {
  public:
    // The owed replies still stand for this request: another device asked owes nothing, and at
    // other line settings only those asked where the module was heard still stand.
    static void SettleForRequest(PortLink& link) {
        if (link.port.path != link.owedPath_) {
            link.owed.clear();
            link.heardAt_.clear();
            link.owedPath_ = link.port.path;
        }
        std::erase_if(link.owed, [&link](const OwedReply& owed) {
            return owed.settings != link.port.settings && !Heard(link, owed.settings);
        });
    }

    static bool Heard(const PortLink& link, const std::string& settings) {
        return std::find(link.heardAt_.begin(), link.heardAt_.end(), settings) !=
               link.heardAt_.end();
    }

    // A whole frame came: the oldest owed request's reply, if one is owed. True when it was.
    // Before the next request has gone out, nothing else can have asked for it: that request's
    // answer came late.
    static bool SettleOldest(PortLink& link, bool beforeNextRequest) {
        if (!Heard(link, link.port.settings)) link.heardAt_.push_back(link.port.settings);
        if (link.owed.empty()) return false;
        link.cameLate.push_back(link.owed.front().command);
        if (beforeNextRequest) link.cameBeforeNext.push_back(link.owed.front().command);
        link.owed.erase(link.owed.begin());
        return true;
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

// What came before the request goes before it is sent: a whole frame in it is an owed reply
// (it settles the oldest), anything else is dropped. Only what is there now is read.
void TakeWhatCameBefore(PortLink& link) {
    std::uint8_t value = 0;
    int read = 0;
    while (read < static_cast<int>(ReplyBufferSize) && link.port.ReadWaiting(value)) {
        ++read;
        if (StoreReplyByte(link.ReplyBuffer, link.ReplyLength, value)) {
            PortLinkAccess::SettleOldest(link, true);
            StartReply(link);
        } else if (link.ReplyBuffer[0] != FrameStart) {
            StartReply(link);  // not the start of a frame: noise
        }
    }
    // A frame cut off here is dropped; what is left of it then keeps the next reply from
    // completing, and that request ends unanswered: never a reply taken for another.
    link.port.DiscardInput();
    StartReply(link);
}

// Reads what is waiting; true when it completes a frame that is this request's reply. A frame
// that settles an owed request is passed over and the collecting starts again.
bool ReadWaitingBytes(PortLink& link, bool& received) {
    std::uint8_t value = 0;
    for (int i = 0; i < BytesPerTurn && link.port.ReadWaiting(value); ++i) {
        received = true;
        if (!StoreReplyByte(link.ReplyBuffer, link.ReplyLength, value)) continue;
        if (!PortLinkAccess::SettleOldest(link, false)) return true;
        StartReply(link);
    }
    return false;
}

// Collects reply bytes until a frame is whole or the time is up: once the limit has passed the
// try ends, except that a reply still flowing may finish within the grace.
Task<bool> CollectReply(PortLink& link) {
    PortLoop& loop = link.loop;
    const std::uint64_t start = loop.NowMs();
    std::uint64_t deadline = start + ReplyTimeLimitMs + 1;
    for (;;) {
        const bool input = co_await loop.Input(link.port, deadline);
        bool received = false;
        if (input && ReadWaitingBytes(link, received)) co_return true;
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
    PortLinkAccess::SettleForRequest(link);
    TakeWhatCameBefore(link);
    const bool sent = co_await SendFrame(link, command);
    if (!sent) co_return false;
    const bool collected = co_await CollectReply(link);
    if (!collected) {
        // Whatever the module makes of this request may still come: it is owed.
        link.owed.push_back({std::string(command), link.port.settings});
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
