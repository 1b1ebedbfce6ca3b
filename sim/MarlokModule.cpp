#include "MarlokModule.h"

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <fstream>
#include <utility>

namespace razidoziv::sim {
namespace {

constexpr std::uint8_t Start = 0x0F;
constexpr std::uint8_t End = 0x0D;
constexpr std::size_t RegisterLength = 32;
constexpr std::size_t FieldLength = 8;

// The module keeps its own frame code rather than borrowing the tool's, so that a fault in
// the tool's frames cannot hide behind the same fault in its counterpart.
std::string SumDigits(const std::string& payload, bool lowerCase, bool wrong) {
    // The start byte is part of the sum: for "S01" it runs 0x0F, 0x5C, 0x6C, 0x5D, giving the
    // digits 5D. A wrong sum flips the lowest bit, here to 5C.
    std::uint8_t sum = Start;
    for (char c : payload) sum ^= static_cast<std::uint8_t>(c);
    if (wrong) sum ^= 0x01;
    const char* digits = lowerCase ? "0123456789abcdef" : "0123456789ABCDEF";
    return {digits[sum >> 4], digits[sum & 0x0F]};
}

bool SumMatches(const std::string& payload, std::uint8_t high, std::uint8_t low) {
    const std::string digits = SumDigits(payload, false, false);
    return static_cast<std::uint8_t>(digits[0]) == high &&
           static_cast<std::uint8_t>(digits[1]) == low;
}

std::string Fit(std::string text, std::size_t length) {
    text.resize(length, ' ');
    return text;
}

std::string CommandOf(const std::string& payload) {
    return payload.substr(0, 3);
}

std::string EchoOf(const std::string& command, ReplyEcho echo) {
    switch (echo) {
        case ReplyEcho::Upper:
            return command;
        case ReplyEcho::Lower: {
            std::string lower = command;
            for (char& c : lower)
                c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            return lower;
        }
        case ReplyEcho::None:
            return "---";
    }
    return command;
}

}  // namespace

std::optional<ReplyEcho> ReplyEchoNamed(std::string_view name) {
    if (name == "upper") return ReplyEcho::Upper;
    if (name == "lower") return ReplyEcho::Lower;
    if (name == "none") return ReplyEcho::None;
    return std::nullopt;
}

MarlokModule::MarlokModule(ModuleConfig config)
    : config_(std::move(config)), register_(Fit(config_.customer, RegisterLength)) {}

std::vector<ModuleAnswer> MarlokModule::Receive(const std::uint8_t* bytes, std::size_t count,
                                                const LineSettings& seen, std::uint64_t atMs) {
    std::vector<ModuleAnswer> answers;
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint8_t value = bytes[i];
        if (value == Start) pending_.clear();  // a start byte always begins a new frame
        if (pending_.empty() && value != Start) continue;
        pending_.push_back(value);
        if (value != End) continue;
        std::vector<std::uint8_t> frame;
        frame.swap(pending_);
        // Start, two digits and end make 4 bytes; a shorter frame is dropped with neither a log
        // entry nor an answer.
        if (frame.size() < 4) continue;
        std::string payload(frame.begin() + 1, frame.end() - 3);
        if (!SumMatches(payload, frame[frame.size() - 3], frame[frame.size() - 2])) {
            log_.push_back({std::move(payload), seen, false, atMs});
            answers.emplace_back();  // a frame with a wrong sum is not answered
            continue;
        }
        answers.push_back(Answer(payload, seen, atMs));
    }
    return answers;
}

ModuleAnswer MarlokModule::Answer(const std::string& payload, const LineSettings& seen,
                                  std::uint64_t atMs) {
    ++framesIn_;
    const ModuleFaults& faults = config_.faults;
    // A silenced or missed request is ignored altogether: it has no effect on the register
    // either.
    std::optional<std::string> reply;
    if (LineMatches(seen) && !Missed(payload)) reply = ReplyPayload(payload);
    log_.push_back({payload, seen, reply.has_value(), atMs});

    ModuleAnswer answer;
    answer.delayMs = reply && Late(payload) ? faults.lateMs : faults.delayMs;
    if (reply && !faults.lateWhileExists.empty()) {
        unsigned ms = 0;
        if (std::ifstream(faults.lateWhileExists) >> ms) answer.delayMs = ms;
    }
    answer.hangUp = framesIn_ == faults.hangUpAfterFrames;
    if (!reply) return answer;
    const bool wrongSum = faults.wrongChecksum || TakeTurn(faults.garbled, garbledSoFar_, payload);
    std::string frame = std::string(1, static_cast<char>(Start)) + *reply +
                        SumDigits(*reply, faults.lowerCaseDigits, wrongSum) +
                        std::string(1, static_cast<char>(End));
    if (answer.hangUp) {
        frame.resize(frame.size() / 2);
    } else {
        frame += faults.trailer;
    }
    std::string bytes = faults.noise + frame;
    if (faults.twice && !answer.hangUp) bytes += bytes;
    answer.bytes.assign(bytes.begin(), bytes.end());
    return answer;
}

// A UART samples each bit in its middle, so it reads a frame whose speed is within about 2 %
// of its own; a USB adapter's divisor seldom gives a speed exactly (57 553 for 57 600).
bool MarlokModule::LineMatches(const LineSettings& seen) const {
    const unsigned expected = config_.line.baud;
    const unsigned difference = seen.baud > expected ? seen.baud - expected : expected - seen.baud;
    // Multiplying avoids the rounding of a division: at 19200 a difference of 384 still passes
    // (384 * 50 = 19200) and 385 does not.
    if (seen.baud == 0 || difference * 50 > expected) return false;
    if (config_.compareSpeedOnly) return true;
    return seen.parity == config_.line.parity && seen.dataBits == config_.line.dataBits &&
           seen.stopBits == config_.line.stopBits;
}

// Every request heard at the line is counted and drawn for, whichever switch leaves it
// unanswered, so that one switch never moves the requests another one misses.
bool MarlokModule::Missed(const std::string& payload) {
    const bool chosen = MissChosen(payload);
    const bool drawn = MissDrawn();
    const bool silenced = Silenced(payload);
    return chosen || drawn || silenced;
}

bool MarlokModule::MissChosen(const std::string& payload) {
    const std::string command = CommandOf(payload);
    const int place = ++heardSoFar_[command];
    const auto rule = config_.faults.miss.find(command);
    return rule != config_.faults.miss.end() && rule->second.count(place) > 0;
}

// A draw d of 32 bits misses when d / 2^32 < percent / 100: exact integer arithmetic, since
// the standard fixes mt19937's sequence but not how its distributions map it.
bool MarlokModule::MissDrawn() {
    const unsigned percent = config_.faults.missPercent;
    if (percent == 0) return false;
    if (!missDraws_) missDraws_.emplace(config_.faults.missSeed);
    const std::uint64_t draw = (*missDraws_)() & 0xFFFFFFFFu;
    return draw * 100 < std::uint64_t{percent} << 32;
}

bool MarlokModule::Silenced(const std::string& payload) {
    const std::string& switchedOff = config_.faults.silentWhileExists;
    if (!switchedOff.empty() && access(switchedOff.c_str(), F_OK) == 0) return true;
    return TakeTurn(config_.faults.silent, silencedSoFar_, payload);
}

bool MarlokModule::Late(const std::string& payload) {
    return TakeTurn(config_.faults.late, lateSoFar_, payload);
}

// Whether a rule ("always" or "the first N times") applies to this payload's command now.
bool MarlokModule::TakeTurn(const std::map<std::string, int>& rules,
                            std::map<std::string, int>& sofar, const std::string& payload) {
    const auto rule = rules.find(CommandOf(payload));
    if (rule == rules.end()) return false;
    if (rule->second < 0) return true;
    int& count = sofar[rule->first];
    // With a rule of 2 the count goes 0, 1, 2: two calls return true and later ones false.
    if (count >= rule->second) return false;
    ++count;
    return true;
}

std::optional<std::string> MarlokModule::ReplyPayload(const std::string& payload) {
    const std::optional<std::string> fields = ReplyFields(payload);
    if (!fields) return std::nullopt;
    return EchoOf(CommandOf(payload), config_.faults.echo) + *fields;
}

// What follows the echo of the command.
std::optional<std::string> MarlokModule::ReplyFields(const std::string& payload) {
    if (payload == "S01") {
        const int fieldLength = config_.faults.serialReplyLength - 7;
        if (fieldLength < 0) return std::nullopt;
        return Fit(config_.serial, static_cast<std::size_t>(fieldLength));
    }
    if (payload == "V01") return Fit(config_.version, FieldLength);
    if (payload == "G06") return register_;
    if (payload.size() == 3 + RegisterLength && CommandOf(payload) == "F06") {
        const std::size_t kept = std::min(config_.faults.clearKeeps, RegisterLength);
        register_ = register_.substr(0, kept) + payload.substr(3 + kept);
        if (config_.faults.clearLeaves) register_ = *config_.faults.clearLeaves;
        return std::string("OK");
    }
    return std::nullopt;
}

}  // namespace razidoziv::sim
