// Fuzzes the reply path: the transaction, run by the port's link in its loop, reads arbitrary
// bytes, cut into arbitrary chunks that arrive at arbitrary moments, through a scripted port on a
// scripted clock, so nothing really waits. Time moves as on a real line: a read that brings a
// byte takes 87 us (a byte at 115 200 baud); the loop looks at the quiet port every millisecond.
// Every call is checked against what must hold whatever the module sends, and against a model
// of the reply rule worked out here from the bytes the link read: which whole frames settled
// requests still owed, which one (if any) was the request's own reply. A failed check traps.
//
// Input: one option byte, then records of [gap][count][count bytes]. A record's bytes arrive
// together, gap + 1 ms after the previous record's (the first: gap ms after the clock's start,
// so a small gap puts bytes in the port before the request goes out). Bytes are read in one
// stream across all calls of an input, by one link.
//   option bits 0-1: the command (S01, V01, G06, the clearing F06)
//   option bits 2-3: how many calls (1 to 4) share the stream
//   option bit 4:    echo instead: the records' bytes, without 0x00 and 0x0D, are a payload;
//                    its frame is fed back in chunks of the records' sizes and must come back
//   option bit 5:    endless: once the records' bytes are read, they come again and again
//                    without a pause (a line that never runs empty)
//   option bit 6:    before each call after the first, the port is opened again at the other
//                    of two line settings
//   option bit 7:    each call sends the next command in turn
#include <array>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "Commands.h"
#include "FakeSerialDevice.h"
#include "Frame.h"
#include "PortLink.h"
#include "ProgramStateGuard.h"
#include "ScriptedClock.h"
#include "SerialPort.h"
#include "TestLink.h"

namespace {

using namespace razidoziv;
using Bytes = std::vector<std::uint8_t>;

constexpr std::uint64_t SendingMs = 9;  // pauses after the five writes of a request
constexpr unsigned ByteReadUs = 87;     // one byte of 10 bits at 115 200 baud
constexpr int BytesPerLook = 64;        // what the loop reads of a busy line before it looks again
// What came before the request (a buffer's worth at the most), the pauses of sending, the limit
// and its grace, and the look that crossed it.
// Before a request of another command, the wait for what is owed (as long as a module may
// take to answer, and a reply's grace) comes first.
constexpr std::uint64_t LongestCallUs =
    ReplyBufferSize * ByteReadUs +
    (LongestLateReplyMs + ReplyGraceMs + 2 + SendingMs + ReplyTimeLimitMs + ReplyGraceMs + 2) *
        1000 +
    2 * BytesPerLook * ByteReadUs;
constexpr std::size_t LongestEchoFrame = ReplyBufferSize - 1;  // room for the closing zero

constexpr std::string_view Commands[] = {CmdSerial, CmdVersion, CmdCustomer, CmdClear};
constexpr const char* LineSettingsUsed[] = {"19200,e,8,1", "9600,n,8,1"};

void Check(bool holds, const char* what) {
    if (holds) return;
    std::fprintf(stderr, "reply fuzzer: check failed: %s\n", what);
    std::fflush(stderr);
    __builtin_trap();
}

struct Chunk {
    std::uint64_t gapMs = 0;
    Bytes bytes;
};

std::vector<Chunk> ReadChunks(const std::uint8_t* data, std::size_t size) {
    std::vector<Chunk> chunks;
    std::size_t at = 0;
    while (at + 2 <= size) {
        Chunk chunk;
        chunk.gapMs = data[at];
        const std::size_t count = std::min<std::size_t>(data[at + 1], size - at - 2);
        chunk.bytes.assign(data + at + 2, data + at + 2 + count);
        chunks.push_back(std::move(chunk));
        at += 2 + count;
    }
    return chunks;
}

// The port, the clock and the link as a fresh program has them, for one input.
class Bench {
  public:
    Bench() : clock_(0), loop_(clock_), link_(loop_, CommPort) {
        test::ResetProgramState();
        UseClock(&clock_);
        device_ = &test::UseFakeSerialDevice(clock_);
        device_->byteReadCostUs = ByteReadUs;
        Check(OpenCommPort(1, LineSettingsUsed[0]), "the scripted port opens");
    }
    ~Bench() { test::ResetProgramState(); }

    // Each chunk arrives gap + 1 ms after the one before; returns the stream in order.
    Bytes Queue(const std::vector<Chunk>& chunks, std::uint64_t firstMs) {
        Bytes stream;
        std::uint64_t at = firstMs;
        for (std::size_t i = 0; i < chunks.size(); ++i) {
            at += chunks[i].gapMs + (i == 0 ? 0 : 1);
            device_->QueueInput(chunks[i].bytes, at);
            stream.insert(stream.end(), chunks[i].bytes.begin(), chunks[i].bytes.end());
        }
        return stream;
    }

    // Each call's task lives as long as the loop, which goes on looking at every task it was
    // given.
    bool Transact(std::string_view command) {
        Task<bool>& task = tasks_.emplace_back(razidoziv::Transact(link_, command));
        loop_.Start(task);
        loop_.Run();
        return task.Result();
    }

    test::ScriptedClock clock_;
    PortLoop loop_;
    PortLink link_;
    std::deque<Task<bool>> tasks_;
    test::FakeSerialDevice* device_ = nullptr;
};

// The frame rule, written out here: bytes are stored from the buffer's start and wrap at its
// end; a frame is whole when an end byte comes while the buffer begins with the start byte.
class FrameScanner {
  public:
    void Reset() {
        buffer_.fill(0);
        length_ = 0;
        startedAt_ = 0;
    }
    // index: where the byte is in the bytes read.
    bool Store(std::uint8_t value, std::size_t index) {
        if (length_ == 0) startedAt_ = index;
        buffer_[length_] = value;
        length_ = (length_ + 1) % ReplyBufferSize;
        return value == FrameEnd && buffer_[0] == FrameStart;
    }
    bool BeginsWithStart() const { return buffer_[0] == FrameStart; }
    int Length() const { return static_cast<int>(length_); }
    std::size_t StartedAt() const {
        return startedAt_;
    }  // of the bytes stored since the last reset
    std::string Text() const {
        std::array<std::uint8_t, ReplyBufferSize> copy = buffer_;
        copy[length_] = 0;
        return std::string(reinterpret_cast<const char*>(copy.data()));
    }
    bool SumMatches() const {
        if (length_ < 4) return false;
        unsigned sum = 0;
        for (std::size_t i = 0; i + 4 <= length_; ++i) sum ^= buffer_[i];
        char digits[3];
        std::snprintf(digits, sizeof digits, "%02X", sum);
        return buffer_[length_ - 3] == static_cast<std::uint8_t>(digits[0]) &&
               buffer_[length_ - 2] == static_cast<std::uint8_t>(digits[1]);
    }

  private:
    std::array<std::uint8_t, ReplyBufferSize> buffer_{};
    std::size_t length_ = 0;
    std::size_t startedAt_ = 0;
};

// The reply rule, kept beside the link: what is owed (always of one command), which commands
// the module's replies name.
struct Owed {
    std::string command;
    std::string settings;
};

// The command a whole frame names at positions 2 to 4, in either case; empty for none.
std::string NamedIn(const FrameScanner& frame) {
    if (frame.Length() < 4) return {};
    std::string code = frame.Text().substr(1, 3);
    for (char& c : code) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    for (std::string_view command : Commands) {
        if (CommandCode(command) == code) return code;
    }
    return {};
}

struct RuleModel {
    std::deque<Owed> owed;
    std::set<std::string> named;
    std::vector<std::string> cameLate;

    static std::string Code(std::string_view command) { return std::string(CommandCode(command)); }
    std::string OwedCode() const {
        return owed.empty() ? std::string() : Code(owed.front().command);
    }
    bool Names(const std::string& code) const { return !code.empty() && named.count(code) > 0; }

    // Whether the link waits for what is owed before this request goes out.
    bool Awaits(std::string_view command) const {
        return !owed.empty() && OwedCode() != Code(command) && !Names(OwedCode());
    }
    // A whole frame before the request went out: it settles the oldest owed request, unless it
    // names another command. True when it settled one.
    bool FrameBefore(const FrameScanner& frame) {
        if (owed.empty()) return false;
        const std::string code = NamedIn(frame);
        if (!code.empty() && code != OwedCode()) return false;
        cameLate.push_back(owed.front().command);
        owed.pop_front();
        return true;
    }
    // A whole frame after the request went out: true when it is taken as its reply.
    bool FrameAfter(const FrameScanner& frame, std::string_view command,
                    const std::string& settings) {
        const std::string asked = Code(command);
        const std::string code = NamedIn(frame);
        if (!code.empty() && code != asked) {
            if (code == OwedCode()) {
                cameLate.push_back(owed.front().command);
                owed.pop_front();
            }
            return false;
        }
        if (code == asked) {
            named.insert(asked);
        } else {
            named.erase(asked);
        }
        if (OwedCode() == asked) {
            owed.pop_front();
            owed.push_back({std::string(command), settings});
        }
        return true;
    }
};

// What one call should have done with the bytes it read.
struct Expected {
    bool taken = false;  // a frame was this request's reply
    bool result = false;
    std::size_t frameStart = 0;  // where the reply began in the bytes read
    std::size_t frameEnd = 0;    // one past its end byte
    std::string lastReply;
    int replyLength = 0;
    FrameScanner frame;  // the frame taken
};

bool LastReplyIsStoredPrefix(const PortLink& link) {
    const auto stored = static_cast<std::size_t>(link.ReplyLength);
    const std::string& text = link.LastReply;
    if (text.size() > stored) return false;
    if (std::memcmp(text.data(), link.ReplyBuffer.data(), text.size()) != 0) return false;
    if (text.find('\0') != std::string::npos) return false;
    return text.size() == stored || link.ReplyBuffer[text.size()] == 0;
}

// The model's run of one call over the bytes the link read in it. Those read before the
// request's first write settle owed requests with their whole frames (and are dropped
// otherwise), while the link may give up owed requests as missed, the oldest first: the link's
// own list says how many it gave up, the model checks they were the oldest and no more than
// it could. Those read after are the reply, unless a frame is another command's.
Expected Replay(RuleModel& model, const Bench& bench, std::string_view command,
                const std::string& settings, std::size_t readBefore, std::size_t firstWrite,
                std::size_t lateBefore, std::size_t missedBefore, bool sent) {
    const test::FakeSerialDevice& device = *bench.device_;
    const PortLink& link = bench.link_;
    const Bytes& read = device.readBytes;
    const std::size_t sentFrom = firstWrite < device.bytesReadBeforeWrite.size()
                                     ? device.bytesReadBeforeWrite[firstWrite]
                                     : read.size();
    const bool awaits = model.Awaits(command);
    const std::size_t owedAtStart = model.owed.size();
    const std::string owedCommand = model.owed.empty() ? "" : model.owed.front().command;
    const std::size_t givenUp = link.missed.size() - missedBefore;
    Check(givenUp <= owedAtStart, "no more requests are given up than were owed");
    for (std::size_t i = missedBefore; i < link.missed.size(); ++i) {
        Check(link.missed[i].command == owedCommand, "the requests given up were owed");
    }
    Expected expected;
    FrameScanner scanner;
    scanner.Reset();
    std::size_t settled = 0;
    std::size_t frames = 0;
    for (std::size_t i = readBefore; i < sentFrom; ++i) {
        if (scanner.Store(read[i], i)) {
            ++frames;
            // Where requests were given up, the frame may have come after them: the link's
            // list of late replies says which it settled.
            if (givenUp == 0 && model.FrameBefore(scanner)) ++settled;
            scanner.Reset();
        } else if (!scanner.BeginsWithStart()) {
            scanner.Reset();
        }
    }
    if (givenUp > 0) {
        for (std::size_t i = lateBefore; i < link.cameLate.size(); ++i) {
            if (link.cameLate[i].beforeNext) ++settled;
        }
        Check(settled <= frames, "no more requests are settled than whole frames came");
        Check(settled + givenUp <= owedAtStart, "each owed request is settled or given up once");
        for (std::size_t i = 0; i < settled; ++i) model.cameLate.push_back(owedCommand);
        for (std::size_t i = 0; i < settled + givenUp; ++i) model.owed.pop_front();
    }
    Check(!awaits || model.owed.empty(),
          "another command's owed requests are all settled or given up before a request");
    scanner.Reset();
    for (std::size_t i = sentFrom; i < read.size(); ++i) {
        if (!scanner.Store(read[i], i)) continue;
        if (!model.FrameAfter(scanner, command, settings)) {
            scanner.Reset();
            continue;
        }
        expected.taken = true;
        expected.frameStart = scanner.StartedAt();
        expected.frameEnd = i + 1;
        expected.replyLength = scanner.Length();
        expected.lastReply = scanner.Text();
        expected.result = scanner.SumMatches();
        expected.frame = scanner;
        break;
    }
    if (!expected.taken) {
        expected.replyLength = scanner.Length();
        if (sent) model.owed.push_back({std::string(command), settings});
    }
    return expected;
}

// What holds after any call, whatever came in; consumed counts the stream's bytes read or
// dropped so far.
void CheckCall(Bench& bench, std::string_view command, bool result, const std::string& before,
               std::uint64_t startedUs, std::size_t consumed) {
    const PortLink& link = bench.link_;
    Check(link.ReplyLength >= 0 && link.ReplyLength < static_cast<int>(ReplyBufferSize),
          "ReplyLength within 0..1023");
    Check(bench.clock_.nowUs() - startedUs <= LongestCallUs, "a call ends by the time limit");
    Check(bench.device_->writes.size() >= 5, "the request went out in five writes");
    const Bytes request = BuildFrame(command);
    const auto& writes = bench.device_->writes;
    Bytes sent;
    for (auto w = writes.end() - 5; w != writes.end(); ++w)
        sent.insert(sent.end(), w->begin(), w->end());
    Check(sent == request, "the request is the command's frame");
    Check(link.LastReply == before || LastReplyIsStoredPrefix(link),
          "LastReply is the previous one or stays within the stored bytes");
    if (!result) return;
    Check(VerifyReplyBytes(link.ReplyBuffer, link.ReplyLength),
          "a true call's stored reply verifies");
    Check(link.ReplyBuffer[0] == FrameStart, "a true call's reply begins with the start byte");
    Check(link.ReplyBuffer[static_cast<std::size_t>(link.ReplyLength) - 1] == FrameEnd,
          "a true call's reply ends with the end byte");
    Check(LastReplyIsStoredPrefix(link), "a true call's LastReply is the stored reply");
    Check(bench.device_->lastRead == FrameEnd,
          "nothing is read past the end byte of a whole reply");
    Check(consumed > 0, "a true call read its reply");
}

// The reply rule, against the model and on its own terms.
void CheckRule(const Bench& bench, const RuleModel& model, const Expected& expected,
               std::string_view command, std::size_t firstWrite, bool result,
               const std::string& before) {
    const PortLink& link = bench.link_;
    const test::FakeSerialDevice& device = *bench.device_;
    Check(result == expected.result, "the call's result is the rule's");
    Check(test::LateCommands(link) == model.cameLate,
          "the frames passed over settled the owed requests");
    std::vector<std::string> owed;
    for (const OwedReply& o : link.owed) owed.push_back(o.command);
    std::vector<std::string> modelOwed;
    for (const Owed& o : model.owed) modelOwed.push_back(o.command);
    Check(owed == modelOwed, "the requests owed are the rule's");
    Check(link.ReplyLength == expected.replyLength, "ReplyLength is the rule's");
    if (!expected.taken) {
        Check(link.LastReply == before, "LastReply stays when no frame was the reply");
        return;
    }
    Check(link.LastReply == expected.lastReply, "LastReply is the frame taken");
    Check(device.readBytes.size() == expected.frameEnd, "nothing is read past the reply taken");
    // Never taken while a request of another command could still be answered, unless the
    // frame said by its name that it was not that one's.
    for (const OwedReply& o : link.owed) {
        Check(CommandCode(o.command) == CommandCode(command),
              "a reply is taken only with nothing but its own command owed");
    }
    const std::string named = NamedIn(expected.frame);
    Check(named.empty() || named == CommandCode(command),
          "a reply taken names no command or its own");
    // The reply began to arrive after the request began to go out.
    Check(device.readFromMs[expected.frameStart] > device.writeTimesMs[firstWrite],
          "the reply taken started arriving after its request was sent");
}

// Whatever had arrived when the request went out was read before it or dropped, never read
// as part of its reply.
void CheckOnlyLaterBytesRead(const Bench& bench, std::size_t firstWrite) {
    const test::FakeSerialDevice& device = *bench.device_;
    if (firstWrite >= device.writeTimesMs.size()) return;
    const std::uint64_t sentAt = device.writeTimesMs[firstWrite];
    for (std::size_t i = device.bytesReadBeforeWrite[firstWrite]; i < device.readFromMs.size();
         ++i) {
        Check(device.readFromMs[i] > sentAt,
              "no byte waiting when the request went out is read after it");
    }
}

void RunCalls(const std::uint8_t* data, std::size_t size) {
    const int calls = 1 + ((data[0] >> 2) & 0x03);
    const bool reopen = (data[0] & 0x40) != 0;
    const bool inTurn = (data[0] & 0x80) != 0;
    Bench bench;
    const Bytes stream = bench.Queue(ReadChunks(data + 1, size - 1), 0);
    if ((data[0] & 0x20) != 0) bench.device_->endless = stream.empty() ? Bytes{0x00} : stream;
    bench.link_.LastReply = "previous";
    RuleModel model;
    for (int i = 0; i < calls; ++i) {
        const std::string_view command = Commands[(data[0] + (inTurn ? i : 0)) & 0x03];
        const std::string settings = LineSettingsUsed[reopen ? i % 2 : 0];
        if (reopen && i > 0) {
            CommPort.Close();
            Check(OpenCommPort(1, settings), "the scripted port opens again");
        }
        const std::string before = bench.link_.LastReply;
        const std::uint64_t startedUs = bench.clock_.nowUs();
        const std::size_t readBefore = bench.device_->readBytes.size();
        const std::size_t firstWrite = bench.device_->writes.size();
        const std::size_t lateBefore = bench.link_.cameLate.size();
        const std::size_t missedBefore = bench.link_.missed.size();
        const bool result = bench.Transact(command);
        const std::size_t consumed = stream.size() - bench.device_->UnreadCount();
        const bool sent = bench.device_->writes.size() == firstWrite + 5;
        CheckCall(bench, command, result, before, startedUs, consumed);
        CheckOnlyLaterBytesRead(bench, firstWrite);
        const Expected expected = Replay(model, bench, command, settings, readBefore, firstWrite,
                                         lateBefore, missedBefore, sent);
        CheckRule(bench, model, expected, command, firstWrite, result, before);
        bench.clock_.ForgetSleeps();
    }
}

// A payload that can travel in a frame and come back whole: no end byte inside it (that would
// end the frame early) and no zero byte (that would end LastReply early).
std::string EchoPayload(const std::vector<Chunk>& chunks) {
    std::string payload;
    for (const Chunk& chunk : chunks) {
        for (std::uint8_t value : chunk.bytes) {
            if (value != 0x00 && value != FrameEnd) payload += static_cast<char>(value);
        }
    }
    payload.resize(std::min(payload.size(), LongestEchoFrame - 4));
    // A payload that names another command than the one sent is that command's reply.
    std::string code = payload.substr(0, 3);
    for (char& c : code) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    for (std::string_view command : Commands) {
        if (CommandCode(command) == code && code != CommandCode(CmdSerial)) payload[0] = 'x';
    }
    return payload;
}

// The frame in pieces of the records' sizes and gaps; when the next piece would come too late to
// be read whole by the limit, the rest of the frame joins the piece before it. Reading takes each
// byte's time and a millisecond's look for every 64 bytes.
std::vector<Chunk> Cut(const Bytes& frame, const std::vector<Chunk>& chunks) {
    const std::uint64_t readingMs = (frame.size() * ByteReadUs + 999) / 1000 +
                                    (frame.size() + BytesPerLook - 1) / BytesPerLook + 1;
    const std::uint64_t deadlineMs = SendingMs + ReplyTimeLimitMs - 1 - readingMs;
    std::vector<Chunk> pieces;
    std::size_t at = 0;
    std::uint64_t due = SendingMs;
    for (std::size_t i = 0; at < frame.size(); ++i) {
        const Chunk* shape = chunks.empty() ? nullptr : &chunks[i % chunks.size()];
        Chunk piece;
        piece.gapMs = shape != nullptr ? shape->gapMs % 8 : 0;
        due += piece.gapMs + (i == 0 ? 0 : 1);
        const std::size_t wanted = shape != nullptr ? shape->bytes.size() : frame.size();
        const std::size_t count = std::min(frame.size() - at, std::max<std::size_t>(1, wanted));
        if (due > deadlineMs) {
            pieces.back().bytes.insert(pieces.back().bytes.end(), frame.begin() + at, frame.end());
            break;
        }
        piece.bytes.assign(frame.begin() + at, frame.begin() + at + count);
        pieces.push_back(std::move(piece));
        at += count;
    }
    return pieces;
}

void RunEcho(const std::uint8_t* data, std::size_t size) {
    const std::vector<Chunk> chunks = ReadChunks(data + 1, size - 1);
    const std::string payload = EchoPayload(chunks);
    const Bytes frame = BuildFrame(payload);
    Bench bench;
    const Bytes stream = bench.Queue(Cut(frame, chunks), SendingMs);
    const bool result = bench.Transact(CmdSerial);
    const PortLink& link = bench.link_;
    Check(result, "a framed payload fed back verbatim is a good reply");
    Check(link.LastReply == std::string(frame.begin(), frame.end()), "LastReply is the frame");
    Check(link.ReplyLength == static_cast<int>(frame.size()), "ReplyLength is the frame's length");
    Check(bench.device_->UnreadCount() == 0 && stream == frame, "the whole frame was read");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    if ((data[0] & 0x10) != 0) {
        RunEcho(data, size);
    } else {
        RunCalls(data, size);
    }
    return 0;
}
