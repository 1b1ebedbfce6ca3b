#include "PtyModule.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <utility>

#include "PosixTermios.h"

namespace razidoziv::sim {
namespace {

constexpr int PollStepMs = 10;  // how soon the thread notices Stop

LineSettings LineOf(int terminal) {
    termios mode{};
    if (tcgetattr(terminal, &mode) != 0) return {};
    return LineSettingsOf(mode);
}

bool KeepFromChildren(int fd) {
    return fcntl(fd, F_SETFD, FD_CLOEXEC) == 0;
}

}  // namespace

PtyModule::PtyModule(ModuleConfig config) : module_(std::move(config)) {}

std::uint64_t PtyModule::NowMs() const {
    if (nowMs_) return nowMs_();
    const auto since = std::chrono::steady_clock::now().time_since_epoch();
    return static_cast<std::uint64_t>(
        std::chrono::duration_cast<std::chrono::milliseconds>(since).count());
}

bool PtyModule::Owes() const {
    if (!Serving()) return false;
    if (busy_) return true;
    const std::int64_t due = dueMs_;
    return due >= 0 && NowMs() >= static_cast<std::uint64_t>(due);
}

PtyModule::~PtyModule() {
    Stop();
}

bool PtyModule::Start(std::string& error) {
    if (running_) {
        error = "the module is already running";
        return false;
    }
    if (thread_.joinable()) thread_.join();
    CloseEnds();
    if (openpty(&master_, &terminal_, nullptr, nullptr, nullptr) != 0) {
        error = std::string("openpty: ") + std::strerror(errno);
        return false;
    }
    // The terminal starts raw, so settings the tool saves and puts back never echo the
    // module's own replies back to it.
    termios mode{};
    tcgetattr(terminal_, &mode);
    cfmakeraw(&mode);
    tcsetattr(terminal_, TCSANOW, &mode);
    const int flags = fcntl(master_, F_GETFL);
    if (!KeepFromChildren(master_) || !KeepFromChildren(terminal_) ||
        fcntl(master_, F_SETFL, flags | O_NONBLOCK) != 0) {
        error = std::string("fcntl: ") + std::strerror(errno);
        CloseEnds();
        return false;
    }
    const char* name = ttyname(terminal_);
    if (name == nullptr) {
        error = std::string("ttyname: ") + std::strerror(errno);
        CloseEnds();
        return false;
    }
    terminalPath_ = name;
    // The module's own hold keeps the terminal and its settings between the tool's opens. It
    // never reads there, so it is held write-only: no reader that would keep the tool away.
    const int writeOnly = open(name, O_WRONLY | O_NOCTTY | O_CLOEXEC);
    if (writeOnly < 0) {
        error = std::string("open ") + name + ": " + std::strerror(errno);
        CloseEnds();
        return false;
    }
    close(terminal_);
    terminal_ = writeOnly;
    for (const std::string& link : std::vector<std::string>(links_)) LinkAs(link);
    // Plugged in anew: nothing is held back from before.
    held_.clear();
    dueMs_ = -1;
    busy_ = false;
    hungUp_ = false;
    running_ = true;
    thread_ = std::thread(&PtyModule::Serve, this);
    return true;
}

void PtyModule::Stop() {
    running_ = false;
    if (thread_.joinable()) thread_.join();
    CloseEnds();
    for (const std::string& link : links_) unlink(link.c_str());
    links_.clear();
}

void PtyModule::HangUp() {
    running_ = false;
    if (thread_.joinable()) thread_.join();
    CloseEnds();
    hungUp_ = true;
}

bool PtyModule::LinkAs(const std::string& linkPath) {
    unlink(linkPath.c_str());
    if (symlink(terminalPath_.c_str(), linkPath.c_str()) != 0) return false;
    if (std::find(links_.begin(), links_.end(), linkPath) == links_.end()) {
        links_.push_back(linkPath);
    }
    return true;
}

std::vector<ReceivedFrame> PtyModule::Log() {
    std::lock_guard lock(mutex_);
    return module_.log();
}

std::string PtyModule::CustomerRegister() {
    std::lock_guard lock(mutex_);
    return module_.customerRegister();
}

bool PtyModule::Deaf() {
    std::lock_guard lock(mutex_);
    const std::string& deaf = module_.config().faults.deafWhileExists;
    return !deaf.empty() && access(deaf.c_str(), F_OK) == 0;
}

void PtyModule::Serve() {
    std::uint8_t buffer[4096];
    while (running_) {
        if (!SendDueAnswers()) return;
        // While an answer is held back the line is watched millisecond by millisecond, so that
        // the answer leaves when it is due.
        const int stepMs = held_.empty() ? PollStepMs : 1;
        if (Deaf()) {
            std::this_thread::sleep_for(std::chrono::milliseconds(stepMs));
            continue;
        }
        pollfd waiting{master_, POLLIN, 0};
        const int ready = poll(&waiting, 1, stepMs);
        if (ready <= 0) continue;
        // Busy from before the read, so that a request is never neither waiting on the line
        // nor being answered.
        busy_ = true;
        const ssize_t count = read(master_, buffer, sizeof buffer);
        if (count > 0) TakeBytes(buffer, static_cast<std::size_t>(count));
        busy_ = false;
        if (count <= 0 && (waiting.revents & (POLLHUP | POLLERR)) != 0) {
            // Nothing to read on a line in trouble: wait instead of spinning.
            std::this_thread::sleep_for(std::chrono::milliseconds(stepMs));
        }
    }
}

// Every frame is logged and answered as it comes, whatever is still held back; its answer
// joins the queue, due its delay after now.
void PtyModule::TakeBytes(const std::uint8_t* bytes, std::size_t count) {
    const LineSettings seen =
        lineSource_ ? lineSource_().value_or(LineSettings{0, 'n', 0, 0}) : LineOf(terminal_);
    const std::uint64_t now = NowMs();
    std::vector<ModuleAnswer> answers;
    {
        std::lock_guard lock(mutex_);
        answers = module_.Receive(bytes, count, seen, now);
    }
    for (ModuleAnswer& answer : answers) {
        if (answer.bytes.empty() && !answer.hangUp) continue;
        held_.push_back({std::move(answer.bytes), now + answer.delayMs, answer.hangUp});
    }
    // Published before busy_ falls, so an answer due at once is owed without a gap.
    if (!held_.empty()) dueMs_ = static_cast<std::int64_t>(held_.front().dueMs);
    framesTaken_ += answers.size();
}

// Sends, in order, the answers whose time has come: the first of them when it is due, each
// later one when it is due and the one before it has gone. False once the module has hung up.
bool PtyModule::SendDueAnswers() {
    while (running_ && !held_.empty() && NowMs() >= held_.front().dueMs) {
        busy_ = true;
        const HeldAnswer answer = std::move(held_.front());
        held_.pop_front();
        dueMs_ = held_.empty() ? -1 : static_cast<std::int64_t>(held_.front().dueMs);
        WriteToLine(answer.bytes);
        if (answer.hangUp) {
            HangUpMidReply();
            return false;
        }
        busy_ = false;
    }
    return true;
}

// A hang-up throws away what the terminal has not yet read; a module pulled out mid-reply has
// still sent the bytes before, so they are let through first. What it still held back is lost.
void PtyModule::HangUpMidReply() {
    held_.clear();
    dueMs_ = -1;
    AwaitTerminalRead();
    CloseEnds();
    hungUp_ = true;
    running_ = false;
}

// Up to 200 ms by the module's clock. While it waits the module owes nothing more: the bytes
// it sent are the tool's to read.
void PtyModule::AwaitTerminalRead() {
    busy_ = false;
    const std::uint64_t end = NowMs() + 200;
    bool arrived = false;
    while (running_ && NowMs() < end) {
        int waiting = 0;
        if (ioctl(terminal_, FIONREAD, &waiting) != 0) return;
        if (waiting > 0) arrived = true;
        if (arrived && waiting == 0) return;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

bool PtyModule::WriteToLine(const std::vector<std::uint8_t>& bytes) {
    std::size_t done = 0;
    while (done < bytes.size() && running_) {
        const ssize_t written = write(master_, bytes.data() + done, bytes.size() - done);
        if (written > 0) {
            done += static_cast<std::size_t>(written);
            bytesSent_ += static_cast<std::uint64_t>(written);
        } else if (written < 0 && (errno == EAGAIN || errno == EINTR)) {
            pollfd room{master_, POLLOUT, 0};
            poll(&room, 1, PollStepMs);
        } else {
            return false;
        }
    }
    return done == bytes.size();
}

void PtyModule::CloseEnds() {
    if (master_ >= 0) close(master_);
    if (terminal_ >= 0) close(terminal_);
    master_ = terminal_ = -1;
}

}  // namespace razidoziv::sim
