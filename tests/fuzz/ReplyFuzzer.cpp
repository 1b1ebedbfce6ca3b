// Fuzzes the reply path: Transact reads arbitrary bytes, cut into arbitrary chunks that arrive
// at arbitrary moments, through a scripted port on a scripted clock, so nothing really waits.
// Time moves as on a real line: a read that brings a byte takes 87 us (a byte at 115 200 baud),
// an empty read 1 ms. Every call is checked against what must hold whatever the module sends;
// a failed check traps.
//
// Input: one option byte, then records of [gap][count][count bytes]. A record's bytes arrive
// together, gap + 1 ms after the previous record's (the first: gap ms after the clock's start,
// so a small gap puts bytes in the port before the request goes out). Bytes are read in one
// stream across all calls of an input; each request drops what has arrived and not been read.
//   option bits 0-1: the command (S01, V01, G06, the clearing F06)
//   option bits 2-3: how many calls (1 to 4) share the stream
//   option bit 4:    echo instead: the records' bytes, without 0x00 and 0x0D, are a payload;
//                    its frame is fed back in chunks of the records' sizes and must come back
//   option bit 5:    endless: once the records' bytes are read, they come again and again
//                    without a pause (a line that never runs empty)
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "Commands.h"
#include "FakeSerialDevice.h"
#include "Frame.h"
#include "ProgramStateGuard.h"
#include "ScriptedClock.h"
#include "SerialPort.h"

namespace {

using namespace razidoziv;
using Bytes = std::vector<std::uint8_t>;

constexpr std::uint64_t SendingMs = 9;  // pauses after the five writes of a request
constexpr unsigned ByteReadUs = 87;     // one byte of 10 bits at 115 200 baud
// The limit and its grace, and the last read that crossed it.
constexpr std::uint64_t LongestCallMs = SendingMs + ReplyTimeLimitMs + ReplyGraceMs + 1;
constexpr std::size_t LongestEchoFrame = ReplyBufferSize - 1;  // room for the closing zero

constexpr std::string_view Commands[] = {CmdSerial, CmdVersion, CmdCustomer, CmdClear};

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

// The port, the clock and the reply state as a fresh program has them, for one input.
class Bench {
  public:
    Bench() : clock_(0) {
        test::ResetProgramState();
        UseClock(&clock_);
        device_ = &test::UseFakeSerialDevice(clock_);
        device_->byteReadCostUs = ByteReadUs;
        Check(OpenCommPort(1, "19200,e,8,1"), "the scripted port opens");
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

    test::ScriptedClock clock_;
    test::FakeSerialDevice* device_ = nullptr;
};

bool LastReplyIsStoredPrefix() {
    const auto stored = static_cast<std::size_t>(ReplyLength);
    if (LastReply.size() > stored) return false;
    if (std::memcmp(LastReply.data(), ReplyBuffer.data(), LastReply.size()) != 0) return false;
    if (LastReply.find('\0') != std::string::npos) return false;
    return LastReply.size() == stored || ReplyBuffer[LastReply.size()] == 0;
}

// What holds after any call, whatever came in; consumed counts the stream's bytes read or
// dropped so far.
void CheckCall(Bench& bench, std::string_view command, bool result, const std::string& before,
               std::uint64_t startedMs, std::size_t consumed) {
    Check(ReplyLength >= 0 && ReplyLength < static_cast<int>(ReplyBufferSize),
          "ReplyLength within 0..1023");
    Check(bench.clock_.now() - startedMs <= LongestCallMs, "a call ends by the time limit");
    Check(bench.device_->writes.size() >= 5, "the request went out in five writes");
    const Bytes request = BuildFrame(command);
    const auto& writes = bench.device_->writes;
    Bytes sent;
    for (auto w = writes.end() - 5; w != writes.end(); ++w)
        sent.insert(sent.end(), w->begin(), w->end());
    Check(sent == request, "the request is the command's frame");
    Check(LastReply == before || LastReplyIsStoredPrefix(),
          "LastReply is the previous one or stays within the stored bytes");
    if (!result) return;
    Check(VerifyReply(), "a true call's stored reply verifies");
    Check(ReplyBuffer[0] == FrameStart, "a true call's reply begins with the start byte");
    Check(ReplyBuffer[static_cast<std::size_t>(ReplyLength) - 1] == FrameEnd,
          "a true call's reply ends with the end byte");
    Check(LastReplyIsStoredPrefix(), "a true call's LastReply is the stored reply");
    Check(bench.device_->lastRead == FrameEnd,
          "nothing is read past the end byte of a whole reply");
    Check(consumed > 0, "a true call read its reply");
}

// Whatever had arrived when the request went out was dropped, never read as its reply.
void CheckOnlyLaterBytesRead(Bench& bench, std::size_t readBefore, std::uint64_t startedMs) {
    const std::vector<std::uint64_t>& arrivals = bench.device_->readFromMs;
    for (std::size_t i = readBefore; i < arrivals.size(); ++i) {
        Check(arrivals[i] > startedMs, "no byte waiting before the request is read after it");
    }
}

void RunCalls(const std::uint8_t* data, std::size_t size) {
    const std::string_view command = Commands[data[0] & 0x03];
    const int calls = 1 + ((data[0] >> 2) & 0x03);
    Bench bench;
    const Bytes stream = bench.Queue(ReadChunks(data + 1, size - 1), 0);
    if ((data[0] & 0x20) != 0) bench.device_->endless = stream.empty() ? Bytes{0x00} : stream;
    LastReply = "previous";
    for (int i = 0; i < calls; ++i) {
        const std::string before = LastReply;
        const std::uint64_t started = bench.clock_.now();
        const std::size_t readBefore = bench.device_->readFromMs.size();
        const bool result = Transact(command);
        const std::size_t consumed = stream.size() - bench.device_->UnreadCount();
        CheckCall(bench, command, result, before, started, consumed);
        CheckOnlyLaterBytesRead(bench, readBefore, started);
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
    return payload;
}

// The frame in pieces of the records' sizes and gaps; when the next piece would come too late to
// be read whole by the limit, the rest of the frame joins the piece before it.
std::vector<Chunk> Cut(const Bytes& frame, const std::vector<Chunk>& chunks) {
    const std::uint64_t readingMs = (frame.size() * ByteReadUs + 999) / 1000;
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
    const bool result = Transact(CmdSerial);
    Check(result, "a framed payload fed back verbatim is a good reply");
    Check(LastReply == std::string(frame.begin(), frame.end()), "LastReply is the frame");
    Check(ReplyLength == static_cast<int>(frame.size()), "ReplyLength is the frame's length");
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
