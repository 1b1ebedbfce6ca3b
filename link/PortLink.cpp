#include "PortLink.h"

#include <vector>

#include "Commands.h"

namespace razidoziv {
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

// Reads what is waiting; true when it completes a frame.
bool ReadWaitingBytes(PortLink& link, bool& received) {
    std::uint8_t value = 0;
    for (int i = 0; i < BytesPerTurn && link.port.ReadWaiting(value); ++i) {
        received = true;
        if (StoreReplyByte(link.reply.buffer, link.reply.length, value)) return true;
    }
    return false;
}

// Collects reply bytes until a frame is whole or the time is up, with the window's limits:
// once the limit has passed the try ends, except that a reply still flowing may finish within
// the grace.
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
    link.reply.buffer.fill(0);
    link.reply.length = 0;
    if (command.size() > MaxCommandLength) co_return false;
    // Nothing that came before the request can be its reply.
    link.port.DiscardInput();
    const bool sent = co_await SendFrame(link, command);
    if (!sent) co_return false;
    const bool collected = co_await CollectReply(link);
    if (!collected) co_return false;
    link.reply.text = ReplyText(link.reply.buffer, link.reply.length);
    co_return VerifyReplyBytes(link.reply.buffer, link.reply.length);
}

Task<bool> RequestSerial(PortLink& link) {
    const bool answered = co_await Transact(link, CmdSerial);
    co_return answered&& link.reply.length == SerialReplyLength;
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

}  // namespace razidoziv
