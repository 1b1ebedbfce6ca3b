/*
 * One worker thread serves the master side of the pseudo-terminal, alternating between
 * AwaitRequest, which collects bytes until an end byte comes, and Play, which writes the scripted
 * pieces at their times. When the script runs out it goes on reading, so requests are still
 * recorded and counted. The test's thread follows along through atomics, and through received_
 * under the mutex. Owes combines busy_ and dueMs_, which the worker changes in overlapping order.
 */
#include "LineScript.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>

namespace razidoziv::test {
namespace {

constexpr int PollStepMs = 10;  // how soon the thread notices Stop
constexpr std::uint8_t RequestEnd = 0x0D;

}  // namespace

LineScript::~LineScript() {
    Stop();
}

std::uint64_t LineScript::NowMs() const {
    if (nowMs_) return nowMs_();
    const auto since = std::chrono::steady_clock::now().time_since_epoch();
    return static_cast<std::uint64_t>(
        std::chrono::duration_cast<std::chrono::milliseconds>(since).count());
}

// A piece still ahead of its time is not owed: with dueMs_ at 500, this is false at 499 and true
// from 500 on.
bool LineScript::Owes() const {
    if (!running_) return false;
    if (busy_) return true;
    const std::int64_t due = dueMs_;
    return due >= 0 && NowMs() >= static_cast<std::uint64_t>(due);
}

void LineScript::Start(std::vector<Answer> answers) {
    // The earlier worker must be joined first, because assigning to a joinable std::thread ends
    // the program. Counters and received bytes carry over from one start to the next.
    Stop();
    // Writes must not block: a tool that stopped reading would keep the thread from stopping.
    fcntl(pty_.master(), F_SETFL, fcntl(pty_.master(), F_GETFL) | O_NONBLOCK);
    // Set before the thread exists, or Run could find it false and leave at once.
    running_ = true;
    thread_ = std::thread(&LineScript::Run, this, std::move(answers));
}

void LineScript::Stop() {
    running_ = false;
    if (thread_.joinable()) thread_.join();
}

Bytes LineScript::Received() {
    std::lock_guard lock(mutex_);
    return received_;
}

void LineScript::Run(std::vector<Answer> answers) {
    for (const Answer& answer : answers) {
        if (!AwaitRequest()) break;
        Play(answer);
        busy_ = false;
    }
    while (AwaitRequest()) busy_ = false;
    // A failed read returns with busy_ still set; left so, Owes would stay true until Stop.
    busy_ = false;
}

bool LineScript::AwaitRequest() {
    while (running_) {
        pollfd waiting{pty_.master(), POLLIN, 0};
        if (poll(&waiting, 1, PollStepMs) <= 0) continue;
        // Busy from before the read until the answer is played (the caller ends it), so that
        // a request is never neither waiting on the line nor being answered.
        busy_ = true;
        std::uint8_t buffer[256];
        const ssize_t count = read(pty_.master(), buffer, sizeof buffer);
        if (count < 0 && (errno == EINTR || errno == EAGAIN)) {
            busy_ = false;
            continue;
        }
        if (count <= 0) return false;
        std::uint64_t requests = 0;
        {
            std::lock_guard lock(mutex_);
            for (ssize_t i = 0; i < count; ++i) {
                received_.push_back(buffer[i]);
                if (buffer[i] == RequestEnd) ++requests;
            }
        }
        // Raised after the bytes are stored, so whoever sees the new count also finds the request
        // in Received.
        framesTaken_ += requests;
        if (requests > 0) return true;
        // Only part of a request so far, so nothing is owed for it yet.
        busy_ = false;
    }
    return false;
}

void LineScript::Play(const Answer& answer) {
    // Each piece is timed from this one moment, so slow writes do not push later pieces back.
    const std::uint64_t came = NowMs();
    for (const Piece& piece : answer.pieces) {
        const std::uint64_t due = came + static_cast<std::uint64_t>(piece.atMs);
        if (NowMs() < due) {
            // Set before busy_ is cleared, and reset only after busy_ is set again, so the piece
            // stays on record throughout.
            dueMs_ = static_cast<std::int64_t>(due);
            busy_ = false;
            while (running_ && NowMs() < due) {
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
            busy_ = true;
            dueMs_ = -1;
        }
        std::size_t done = 0;
        while (done < piece.bytes.size() && running_) {
            const ssize_t written =
                write(pty_.master(), piece.bytes.data() + done, piece.bytes.size() - done);
            if (written < 0 && (errno == EINTR || errno == EAGAIN)) {
                // The line is full; the wait is bounded so that running_ is looked at again.
                pollfd room{pty_.master(), POLLOUT, 0};
                poll(&room, 1, PollStepMs);
                continue;
            }
            if (written <= 0) {
                writesFailed_ = true;
                return;
            }
            done += static_cast<std::size_t>(written);
            bytesSent_ += static_cast<std::uint64_t>(written);
        }
    }
}

LineScript::Answer Whole(const Bytes& bytes, int atMs) {
    return {{{bytes, atMs}}};
}

// Fifteen bytes at 10 ms go out at 0, 10 and so on up to 140.
LineScript::Answer OneByteEvery(const Bytes& bytes, int everyMs) {
    LineScript::Answer answer;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        answer.pieces.push_back({{bytes[i]}, static_cast<int>(i) * everyMs});
    }
    return answer;
}

// The offset may not exceed the size.
LineScript::Answer SplitAt(const Bytes& bytes, std::size_t offset, int gapMs) {
    LineScript::Answer answer;
    answer.pieces.push_back({Bytes(bytes.begin(), bytes.begin() + offset), 0});
    answer.pieces.push_back({Bytes(bytes.begin() + offset, bytes.end()), gapMs});
    return answer;
}

}  // namespace razidoziv::test
