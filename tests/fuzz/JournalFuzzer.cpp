// Fuzzes the journal's entries as record --verify and the certificates judge them: any program
// on the machine can send an entry under the tool's MESSAGE_IDs, with any fields. The input makes
// a small record (lines the writer writes, read back) and entries: each with a sender as
// journald records it (_COMM, _EXE, _UID: the tool's, another program's, or bytes of the input),
// the fields the tool sends for one of the record's lines or none, then fields set, changed or
// taken away, names and values bytes of the input. Whatever comes:
// - an entry counts as the tool's only when its sender passes the trust rule, as worked out here
//   from the rule's words; every other one is named forged, once, and is never a line's entry,
//   neither in record --verify nor as a certificate's witness, nor changes what the others pair
//   with (the same record against the trusted entries alone gives the same findings);
// - every line is matched, added or changed, and every entry of the tool's is matched, changed
//   or removed, each once; a line matched has an entry of the tool's equal in every column;
// - the same input judged twice gives the same verdicts.
#include <pwd.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "Certificate.h"
#include "ClearJournal.h"
#include "ClearRecord.h"
#include "ClearRecordReader.h"
#include "FuzzBytes.h"
#include "FuzzCheck.h"
#include "RecordVerification.h"

namespace {

using namespace razidoziv;
using Bytes = fuzz::InputBytes;

constexpr char Target[] = "journal fuzzer";
constexpr char Installed[] = "/opt/razidoziv/bin/";
constexpr std::string_view Replaced = " (deleted)";

void Check(bool holds, const char* what) {
    fuzz::Check(Target, holds, what);
}

// The user journald would name for a uid it recorded: _UID is a decimal number as journald
// writes it, which the platform's user database names; anything else names no user of this
// machine and stays as it is.
std::string ModelUser(const std::string& uid) {
    if (uid.empty() || uid.size() > 10 ||
        !std::all_of(uid.begin(), uid.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        return uid;
    }
    if (std::stoull(uid) > static_cast<uid_t>(-1)) return uid;
    return UserOfSender(uid);
}

// The trust rule in its own words: the sender is razidoziv or razidoziv-cli by _COMM, at one of
// the rule's paths of that name by _EXE (perhaps replaced since), and the user the entry names
// is the one journald saw, where the rule holds users to this machine.
// Where the service runs, only its entries: razidozivd by _COMM and at one of the rule's paths of
// that name, sent as the service's user, from its unit or none; the user an entry names is its
// caller.
bool ModelTrusts(const JournalClearEntry& entry, const TrustRule& rule) {
    std::string exe = entry.exe;
    if (std::string_view(exe).ends_with(Replaced)) exe.resize(exe.size() - Replaced.size());
    if (rule.service) {
        const bool program = std::any_of(
            rule.programs.begin(), rule.programs.end(),
            [&](const std::string& path) { return path == exe && path.ends_with("/razidozivd"); });
        return entry.comm == "razidozivd" && program && entry.uid == rule.service->uid &&
               (entry.unit.empty() || entry.unit == "razidozivd.service");
    }
    if (entry.comm != "razidoziv" && entry.comm != "razidoziv-cli") return false;
    const bool program =
        std::any_of(rule.programs.begin(), rule.programs.end(), [&](const std::string& path) {
            const std::size_t slash = path.find_last_of("/\\");
            const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
            return path == exe && name == entry.comm;
        });
    if (!program) return false;
    const auto user = entry.fields.find("RAZIDOZIV_USER");
    return !rule.usersOfThisMachine || user == entry.fields.end() ||
           user->second == ModelUser(entry.uid);
}

std::string OwnUser() {
    const passwd* user = getpwuid(getuid());
    return user != nullptr && user->pw_name != nullptr ? user->pw_name : "nobody";
}

struct Case {
    std::vector<ClearRecordEntry> written;  // the record's lines as the programs wrote them
    std::vector<RecordEvent> lines;         // as read back
    std::vector<JournalClearEntry> entries;
    TrustRule rule;
};

std::string TimeOf(unsigned value) {
    char text[32];
    std::snprintf(text, sizeof text, "2027-01-%02uT%02u:%02u:00.000Z", 1 + value % 28,
                  (value / 28) % 24, value % 60);
    return text;
}

Case CaseOf(std::string_view input) {
    Bytes bytes(input);
    Case made;
    const unsigned options = bytes.Next();
    made.rule.usersOfThisMachine = (options & 1) != 0;
    made.rule.programs = {std::string(Installed) + "razidoziv",
                          std::string(Installed) + "razidoziv-cli"};
    if ((options & 2) != 0) made.rule.programs.push_back(bytes.Piece());
    const bool service = (options & 0x80) != 0;
    if (service) {
        made.rule.service = ServiceSender{"0"};
        made.rule.programs.push_back(std::string(Installed) + "razidozivd");
    }

    // The record: a clear's starting line and its outcome, another module's, a line of the
    // first shape.
    const std::string own = OwnUser();
    const int count = 1 + static_cast<int>((options >> 2) % 4);
    for (int i = 0; i < count; ++i) {
        ClearRecordEntry entry;
        const unsigned shape = bytes.Next();
        entry.time = TimeOf(bytes.Next());
        entry.user = (shape & 1) != 0 ? own : (shape & 2) != 0 ? "root" : bytes.Piece();
        entry.machine = "bench-7";
        entry.face = (shape & 4) != 0 ? ProgramFace::CommandLine : ProgramFace::Window;
        entry.port = 3;
        entry.device = "/dev/ttyUSB0";
        entry.line = "19200,e,8,1";
        entry.serial = (shape & 8) != 0 ? "00012345" : bytes.Piece();
        entry.version = "V1.07";
        entry.customer = (shape & 16) != 0 ? "ACME 2026" : bytes.Piece();
        entry.event = (shape & 32) != 0 ? "starting" : "cleared";
        entry.check = (shape & 32) != 0 ? ClearCheck::None : ClearCheck::ReadBack;
        entry.clear = (shape & 64) != 0 ? "3f0c2a91-5d7e-4b1a-9c33-0a1b2c3d4e5f" : bytes.Piece();
        made.written.push_back(entry);
    }
    std::string text = ClearRecordHeader();
    for (const ClearRecordEntry& entry : made.written) text += ClearRecordLine(entry);
    RecordReading reading;
    ParseClearRecord(text, "clears.csv", RecordScope::Machine, {}, reading);
    made.lines = std::move(reading.events);

    const std::string programs[] = {
        made.rule.programs[0], made.rule.programs[1], made.rule.programs[1] + std::string(Replaced),
        service ? made.rule.programs.back() : std::string("/usr/bin/python3"), ""};
    const std::string names[] = {"razidoziv", "razidoziv-cli", service ? "razidozivd" : "python3",
                                 ""};
    const std::string units[] = {"", "razidozivd.service", "cron.service", "session-3.scope"};
    while (!bytes.AtEnd() && made.entries.size() < 8) {
        JournalClearEntry entry;
        const unsigned sender = bytes.Next();
        entry.comm = (sender & 7) < 4 ? names[sender & 3] : bytes.Piece();
        entry.exe = ((sender >> 3) & 7) < 5 ? programs[(sender >> 3) & 7] : bytes.Piece();
        const unsigned uid = sender >> 6;
        entry.uid = uid == 0   ? std::to_string(getuid())
                    : uid == 1 ? "0"
                    : uid == 2 ? "65534"
                               : bytes.Piece();
        entry.unit = units[bytes.Next() & 3];
        entry.cursor = "s=" + std::to_string(made.entries.size());
        entry.realtimeUs = made.entries.size();
        const unsigned copy = bytes.Next();
        if (copy < 0xC0 && !made.written.empty()) {
            const ClearEvent event = ClearRecordEvent(made.written[copy % made.written.size()]);
            for (const ClearEventField& field : event.fields)
                entry.fields[field.name] = field.value;
        }
        entry.fields["MESSAGE_ID"] = "a1f3e0c27b5d4c8e9f6a0b1c2d3e4f50";
        const unsigned changes = bytes.Next() % 4;
        for (unsigned i = 0; i < changes; ++i) {
            const unsigned how = bytes.Next();
            std::string name = bytes.Piece();
            if ((how & 1) != 0 && !entry.fields.empty()) {
                auto field = entry.fields.begin();
                std::advance(field, static_cast<long>((how >> 2) % entry.fields.size()));
                name = field->first;
            }
            if ((how & 2) != 0) {
                entry.fields.erase(name);
            } else {
                entry.fields[name] = bytes.Piece();
            }
        }
        made.entries.push_back(std::move(entry));
    }
    return made;
}

// A finding by indices, so that two runs (or two sets of entries) compare.
struct Found {
    int kind = 0;
    std::size_t line = 0;
    std::size_t entry = 0;
    std::vector<int> columns;
    int refusal = 0;
    bool operator==(const Found&) const = default;
};

constexpr std::size_t NoIndex = static_cast<std::size_t>(-1);

std::vector<Found> FoundOf(const RecordVerification& verification,
                           const std::vector<RecordEvent>& lines,
                           const std::vector<JournalClearEntry>& entries,
                           const std::vector<std::size_t>& entryIndex) {
    std::vector<Found> found;
    for (const VerificationFinding& finding : verification.findings) {
        Found one;
        one.kind = finding.kind;
        one.line = finding.line != nullptr ? static_cast<std::size_t>(finding.line - lines.data())
                                           : NoIndex;
        one.entry = NoIndex;
        if (finding.entry != nullptr) {
            const auto at = static_cast<std::size_t>(finding.entry - entries.data());
            Check(at < entries.size(), "a finding's entry is one of the entries");
            one.entry = entryIndex[at];
        }
        if (finding.line != nullptr)
            Check(one.line < lines.size(), "a finding's line is one of the lines");
        one.columns = finding.columns;
        one.refusal = finding.sender.refusal;
        found.push_back(std::move(one));
    }
    return found;
}

void CheckVerification(const Case& made, const std::vector<bool>& trusted) {
    const std::vector<RecordEvent>& lines = made.lines;
    const std::vector<JournalClearEntry>& entries = made.entries;
    std::vector<std::size_t> identity(entries.size());
    for (std::size_t i = 0; i < entries.size(); ++i) identity[i] = i;

    const RecordVerification verification = VerifyRecord(lines, entries, made.rule);
    const std::vector<Found> found = FoundOf(verification, lines, entries, identity);
    Check(verification.lines == lines.size(), "every line is held against the journal");
    const auto trustedCount =
        static_cast<std::size_t>(std::count(trusted.begin(), trusted.end(), true));
    Check(verification.entries == trustedCount, "the tool's entries are those the rule trusts");

    std::vector<int> lineFindings(lines.size(), 0);
    std::vector<int> entryFindings(entries.size(), 0);
    std::vector<bool> lineOnly(lines.size(), true);
    for (const Found& one : found) {
        switch (one.kind) {
            case VerificationFinding::Added:
                Check(one.line != NoIndex && one.entry == NoIndex, "an added line has no entry");
                ++lineFindings[one.line];
                break;
            case VerificationFinding::Changed:
                Check(one.line != NoIndex && one.entry != NoIndex, "a changed line has its entry");
                Check(trusted[one.entry], "a line's entry is one the rule trusts");
                Check(!one.columns.empty() &&
                          one.columns == DifferingColumns(lines[one.line], entries[one.entry]),
                      "a changed line names the columns that differ");
                ++lineFindings[one.line];
                ++entryFindings[one.entry];
                break;
            case VerificationFinding::Removed:
                Check(one.line == NoIndex && one.entry != NoIndex, "a removed entry has no line");
                Check(trusted[one.entry], "only the tool's entries are removed lines");
                ++entryFindings[one.entry];
                break;
            case VerificationFinding::Forged:
                Check(one.line == NoIndex && one.entry != NoIndex, "a forged entry has no line");
                Check(!trusted[one.entry], "an entry the rule trusts is never forged");
                ++entryFindings[one.entry];
                break;
            default:
                Check(false, "a finding is of a known kind");
        }
    }
    std::size_t matched = 0;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        Check(lineFindings[i] <= 1, "a line is found at most once");
        if (lineFindings[i] != 0) continue;
        ++matched;
        bool equal = false;
        for (std::size_t e = 0; e < entries.size() && !equal; ++e)
            equal = trusted[e] && DifferingColumns(lines[i], entries[e]).empty();
        Check(equal, "a matched line has an entry of the tool's equal in every column");
    }
    Check(matched == verification.matched, "the lines without findings are those matched");
    std::size_t paired = 0;
    for (std::size_t e = 0; e < entries.size(); ++e) {
        Check(entryFindings[e] <= 1, "an entry is found at most once");
        if (!trusted[e]) Check(entryFindings[e] == 1, "an entry the rule refuses is forged");
        if (trusted[e] && entryFindings[e] == 0) ++paired;
    }
    Check(paired == verification.matched, "each matched line took one entry of the tool's");

    // The trusted entries alone pair the same way.
    std::vector<JournalClearEntry> alone;
    std::vector<std::size_t> index;
    for (std::size_t e = 0; e < entries.size(); ++e) {
        if (!trusted[e]) continue;
        alone.push_back(entries[e]);
        index.push_back(e);
    }
    const RecordVerification withoutForged = VerifyRecord(lines, alone, made.rule);
    std::vector<Found> expected;
    for (const Found& one : found) {
        if (one.kind != VerificationFinding::Forged) expected.push_back(one);
    }
    Check(withoutForged.matched == verification.matched &&
              FoundOf(withoutForged, lines, alone, index) == expected,
          "entries the rule refuses change nothing of the pairing");

    const RecordVerification again = VerifyRecord(lines, entries, made.rule);
    Check(again.matched == verification.matched && again.entries == verification.entries &&
              FoundOf(again, lines, entries, identity) == found,
          "the same record and journal give the same findings");
}

struct Witness {
    int state = 0;
    std::size_t entry = NoIndex;
    std::vector<int> columns;
    int refusal = 0;
    bool operator==(const Witness&) const = default;
};

Witness WitnessOf(const cli::LineWitness& witness, const std::vector<JournalClearEntry>& entries,
                  const std::vector<std::size_t>& index) {
    Witness one;
    one.state = witness.state;
    if (witness.entry != nullptr) {
        const auto at = static_cast<std::size_t>(witness.entry - entries.data());
        Check(at < entries.size(), "a witness is one of the entries");
        one.entry = index[at];
    }
    one.columns = witness.columns;
    one.refusal = witness.sender.refusal;
    return one;
}

void CheckWitnesses(const Case& made, const std::vector<bool>& trusted) {
    const std::vector<JournalClearEntry>& entries = made.entries;
    std::vector<std::size_t> identity(entries.size());
    for (std::size_t i = 0; i < entries.size(); ++i) identity[i] = i;
    std::vector<JournalClearEntry> alone;
    std::vector<std::size_t> index;
    for (std::size_t e = 0; e < entries.size(); ++e) {
        if (!trusted[e]) continue;
        alone.push_back(entries[e]);
        index.push_back(e);
    }
    const cli::JournalWitnesses witnesses(entries);
    const cli::JournalWitnesses trustedOnly(alone);
    for (const RecordEvent& line : made.lines) {
        const Witness one = WitnessOf(witnesses.Of(line, made.rule), entries, identity);
        switch (one.state) {
            case cli::LineWitness::Witnessed:
                Check(one.entry != NoIndex && trusted[one.entry],
                      "a line is witnessed only by an entry the rule trusts");
                Check(EveryColumnEqual(line, entries[one.entry]),
                      "a witness equals its line in every column");
                break;
            case cli::LineWitness::Differs:
                Check(one.entry != NoIndex && trusted[one.entry],
                      "an entry that differs from its line is one the rule trusts");
                Check(!EveryColumnEqual(line, entries[one.entry]) &&
                          one.columns == DifferingColumns(line, entries[one.entry]),
                      "an entry that differs names the columns");
                break;
            case cli::LineWitness::NotTheTool:
                Check(one.entry != NoIndex && !trusted[one.entry],
                      "an entry named not the tool's is one the rule refuses");
                break;
            case cli::LineWitness::NoEntry:
                Check(one.entry == NoIndex, "no entry: none named");
                break;
            default:
                Check(false, "a witness is of a known state");
        }
        Witness withoutForged = WitnessOf(trustedOnly.Of(line, made.rule), alone, index);
        Witness expected = one;
        if (expected.state == cli::LineWitness::NotTheTool)
            expected = Witness{cli::LineWitness::NoEntry, NoIndex, {}, SenderVerdict::Trusted};
        Check(withoutForged == expected, "entries the rule refuses witness nothing");
        Check(WitnessOf(witnesses.Of(line, made.rule), entries, identity) == one,
              "the same line and journal give the same witness");
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const Case made = CaseOf(std::string_view(reinterpret_cast<const char*>(data), size));
    std::vector<bool> trusted;
    for (const JournalClearEntry& entry : made.entries) {
        const bool model = ModelTrusts(entry, made.rule);
        const SenderVerdict verdict = JudgeSender(entry, made.rule);
        if (model != (verdict.refusal == SenderVerdict::Trusted)) {
            const auto user = entry.fields.find("RAZIDOZIV_USER");
            std::fprintf(stderr,
                         "_COMM \"%s\" _EXE \"%s\" _UID \"%s\" user \"%s\": the rule says %s\n",
                         entry.comm.c_str(), entry.exe.c_str(), entry.uid.c_str(),
                         user == entry.fields.end() ? "(none)" : user->second.c_str(),
                         model ? "trusted" : "refused");
        }
        Check(model == (verdict.refusal == SenderVerdict::Trusted),
              "an entry is trusted exactly when its sender passes the trust rule");
        Check(JudgeSender(entry, made.rule).refusal == verdict.refusal,
              "the same entry is judged the same twice");
        trusted.push_back(model);
    }
    CheckVerification(made, trusted);
    CheckWitnesses(made, trusted);
    return 0;
}
