#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "LineSettings.h"

namespace razidoziv::sim {

// What a reply carries in the three characters after its start byte.
enum class ReplyEcho {
    Upper,  // the request's command: "S01MK200417", "F06OK"
    Lower,  // the command in lower case: "s01MK200417", "f06OK"
    None,   // three characters that name no command: "---MK200417", "---OK"
};

std::optional<ReplyEcho> ReplyEchoNamed(std::string_view name);  // "upper", "lower", "none"

// Switches that make the simulated module misbehave, for tests.
struct ModuleFaults {
    // Commands ("S01", "V01", "G06", "F06") left unanswered: -1 always, N the first N times.
    std::map<std::string, int> silent;
    // Requests missed, by their place among the requests of their command that came in whole
    // at the module's line, counted from 1 (answered or not; frames at another line or with a
    // wrong sum do not count): {"S01", {1, 3}} misses the first and the third S01. A missed
    // request is ignored exactly as a silenced one.
    std::map<std::string, std::set<int>> miss;
    // Each request that comes in whole at the module's line is missed with this chance, in
    // percent (0 to 100), drawn from std::mt19937 seeded with missSeed at the first draw, one
    // draw per request: the same seed and the same requests miss the same requests anywhere.
    unsigned missPercent = 0;
    std::uint32_t missSeed = 1;
    bool wrongChecksum = false;
    // Commands answered with a wrong checksum: -1 always, N the first N times.
    std::map<std::string, int> garbled;
    // F06 is confirmed but the register keeps this many of its first characters (32: all of it),
    // as a module whose write did not take.
    std::size_t clearKeeps = 0;
    // F06 is confirmed but the register then holds these bytes, of any length, as a module
    // whose write went wrong; G06 answers with them.
    std::optional<std::string> clearLeaves;
    bool lowerCaseDigits = false;
    ReplyEcho echo = ReplyEcho::Upper;
    int serialReplyLength = 15;  // 14 or 16 give a checked but wrong-sized S01 reply
    std::string noise;           // bytes sent before each reply
    std::string trailer;         // bytes sent right after each reply
    unsigned delayMs = 0;        // each reply comes this long after its request
    // Commands answered late: the reply comes lateMs after the request, the first N times
    // (-1 always), as from a module busy elsewhere. Either way the module goes on receiving
    // while it holds a reply back, and its replies leave in the order of the requests.
    std::map<std::string, int> late;
    unsigned lateMs = 0;
    bool twice = false;  // every reply sent a second time right after the first
    // Hang up once this many frames have come in, halfway through the answer to the last
    // one, as a module pulled out while it replies; -1 never.
    int hangUpAfterFrames = -1;
    // While a file of this name exists, no frame is answered, as with the module switched off.
    std::string silentWhileExists;
    // While a file of this name exists, every reply comes as many milliseconds after its
    // request as it says.
    std::string lateWhileExists;
    // While a file of this name exists, the module takes nothing from the line, which backs up
    // as behind a module whose input has stopped.
    std::string deafWhileExists;
};

struct ModuleConfig {
    std::string serial = "MK200417";
    std::string version = "03.20-01";
    std::string customer = "TELQUIN DEMO CUSTOMER 00000001";  // padded to 32 with blanks
    LineSettings line{19200, 'e', 8, 1};
    bool compareSpeedOnly = false;  // a pseudo-terminal cannot show parity, data or stop bits
    ModuleFaults faults;
};

// One frame the module received, with the line settings it saw then and the time it came in
// (the clock of whoever handed the module its bytes).
struct ReceivedFrame {
    std::string payload;
    LineSettings seen;
    bool answered = false;
    std::uint64_t atMs = 0;
};

// What to do with the line after a frame.
struct ModuleAnswer {
    std::vector<std::uint8_t> bytes;  // noise and reply, in order; empty: say nothing
    unsigned delayMs = 0;             // counted from the frame's end; never before earlier answers
    bool hangUp = false;
};

// The module's protocol, free of any transport: bytes in, answers out.
class MarlokModule {
  public:
    explicit MarlokModule(ModuleConfig config);

    // Takes bytes from the line as they came at the given settings and time; one answer per
    // whole frame completed by them.
    std::vector<ModuleAnswer> Receive(const std::uint8_t* bytes, std::size_t count,
                                      const LineSettings& seen, std::uint64_t atMs = 0);

    const std::string& customerRegister() const { return register_; }
    const std::vector<ReceivedFrame>& log() const { return log_; }
    ModuleConfig& config() { return config_; }

  private:
    ModuleAnswer Answer(const std::string& payload, const LineSettings& seen, std::uint64_t atMs);
    std::optional<std::string> ReplyPayload(const std::string& payload);
    std::optional<std::string> ReplyFields(const std::string& payload);
    bool LineMatches(const LineSettings& seen) const;
    bool Missed(const std::string& payload);
    bool MissChosen(const std::string& payload);
    bool MissDrawn();
    bool Silenced(const std::string& payload);
    bool Late(const std::string& payload);
    static bool TakeTurn(const std::map<std::string, int>& rules, std::map<std::string, int>& sofar,
                         const std::string& payload);

    ModuleConfig config_;
    std::string register_;
    std::vector<std::uint8_t> pending_;
    std::map<std::string, int> silencedSoFar_;
    std::map<std::string, int> lateSoFar_;
    std::map<std::string, int> garbledSoFar_;
    std::map<std::string, int> heardSoFar_;  // requests of each command come in at the line
    std::optional<std::mt19937> missDraws_;
    std::vector<ReceivedFrame> log_;
    int framesIn_ = 0;
};

}  // namespace razidoziv::sim
