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

void LineScript::Start(std::vector<Answer> answers) {
    Stop();
    // Writes must not block: a tool that stopped reading would keep the thread from stopping.
    fcntl(pty_.master(), F_SETFL, fcntl(pty_.master(), F_GETFL) | O_NONBLOCK);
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
        if (!AwaitRequest()) return;
        Play(answer);
    }
    while (AwaitRequest()) {
    }
}

bool LineScript::AwaitRequest() {
    while (running_) {
        pollfd waiting{pty_.master(), POLLIN, 0};
        if (poll(&waiting, 1, PollStepMs) <= 0) continue;
        std::uint8_t buffer[256];
        const ssize_t count = read(pty_.master(), buffer, sizeof buffer);
        if (count < 0 && (errno == EINTR || errno == EAGAIN)) continue;
        if (count <= 0) return false;
        bool requestEnded = false;
        {
            std::lock_guard lock(mutex_);
            for (ssize_t i = 0; i < count; ++i) {
                received_.push_back(buffer[i]);
                requestEnded = requestEnded || buffer[i] == RequestEnd;
            }
        }
        if (requestEnded) return true;
    }
    return false;
}

void LineScript::Play(const Answer& answer) {
    const auto came = std::chrono::steady_clock::now();
    for (const Piece& piece : answer.pieces) {
        std::this_thread::sleep_until(came + std::chrono::milliseconds(piece.atMs));
        std::size_t done = 0;
        while (done < piece.bytes.size() && running_) {
            const ssize_t written =
                write(pty_.master(), piece.bytes.data() + done, piece.bytes.size() - done);
            if (written < 0 && (errno == EINTR || errno == EAGAIN)) {
                pollfd room{pty_.master(), POLLOUT, 0};
                poll(&room, 1, PollStepMs);
                continue;
            }
            if (written <= 0) {
                writesFailed_ = true;
                return;
            }
            done += static_cast<std::size_t>(written);
        }
    }
}

LineScript::Answer Whole(const Bytes& bytes, int atMs) {
    return {{{bytes, atMs}}};
}

LineScript::Answer OneByteEvery(const Bytes& bytes, int everyMs) {
    LineScript::Answer answer;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        answer.pieces.push_back({{bytes[i]}, static_cast<int>(i) * everyMs});
    }
    return answer;
}

LineScript::Answer SplitAt(const Bytes& bytes, std::size_t offset, int gapMs) {
    LineScript::Answer answer;
    answer.pieces.push_back({Bytes(bytes.begin(), bytes.begin() + offset), 0});
    answer.pieces.push_back({Bytes(bytes.begin() + offset, bytes.end()), gapMs});
    return answer;
}

}  // namespace razidoziv::test
