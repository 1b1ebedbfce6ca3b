// Lines and entries are paired in three passes, so that a hundred thousand of each take one
// look-up apiece: first a line and an entry equal in every column; then, of what is left, the
// line and entry of the same time (a changed line usually keeps it), and then of the same clear
// and event (when the time itself was changed). What is still alone is a line added or an entry
// whose line was removed.
#include "RecordVerification.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <unordered_map>

#include "RecordWords.h"

namespace razidoziv {

namespace {

// Each column's field in the programs' entries.
const char* FieldOfColumn(int column) {
    return ColumnRow(column).field;
}

// What /proc shows, and so journald records, for a program whose file was replaced while it
// ran (a package upgrade under a running window).
constexpr std::string_view Replaced = " (deleted)";

const std::string* Field(const JournalClearEntry& entry, const char* name) {
    const auto found = entry.fields.find(name);
    return found == entry.fields.end() ? nullptr : &found->second;
}

// The number of columns of the line the entry was sent for: the first shape's when the entry
// has none of the later fields.
int ShapeOf(const JournalClearEntry& entry) {
    return Field(entry, FieldOfColumn(ColumnClear)) != nullptr ? RecordColumns : FirstShapeColumns;
}

// Equality as a string: each column present or absent, with its length.
void AppendKeyPart(std::string& key, bool present, std::string_view value) {
    key += present ? 'P' : 'A';
    const auto size = static_cast<std::uint32_t>(value.size());
    key.append(reinterpret_cast<const char*>(&size), sizeof size);
    key += value;
}

void LineKeyInto(const RecordEvent& line, std::string& key) {
    key.clear();
    for (int column = 0; column < line.columns; ++column)
        AppendKeyPart(key, true, line.Column(column));
}

// A part AppendKeyPart wrote at at, and where the next begins.
std::string_view KeyPart(const std::string& key, std::size_t& at) {
    std::uint32_t size = 0;
    std::memcpy(&size, key.data() + at + 1, sizeof size);
    const std::string_view part = std::string_view(key).substr(at + 1 + sizeof size, size);
    at += 1 + sizeof size + size;
    return part;
}

// The fields AddEntry packed.
void Unpack(const std::string& packed, JournalClearEntry& entry) {
    for (std::size_t at = 0; at < packed.size();) {
        const std::string_view name = KeyPart(packed, at);
        const std::string_view value = KeyPart(packed, at);
        entry.fields.emplace(std::string(name), std::string(value));
    }
}

std::string LineKey(const RecordEvent& line) {
    std::string key;
    LineKeyInto(line, key);
    return key;
}

void EntryKeyInto(const JournalClearEntry& entry, std::string& key) {
    key.clear();
    std::string value;
    for (int column = 0; column < ShapeOf(entry); ++column) {
        value.clear();
        const bool present = ColumnOfEntry(entry, column, value);
        AppendKeyPart(key, present, value);
    }
}

std::string EntryKey(const JournalClearEntry& entry) {
    std::string key;
    EntryKeyInto(entry, key);
    return key;
}

// The last part of a path, the program's name.
std::string_view FileName(std::string_view path) {
    const std::size_t slash = path.find_last_of("/\\");
    return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

constexpr std::size_t None = static_cast<std::size_t>(-1);

// Entries still alone, found by a key; of several, the one closest to the line.
class Candidates {
  public:
    void Add(std::string key, std::size_t entry) { byKey_[std::move(key)].push_back(entry); }

    std::size_t Closest(const std::string& key, const RecordEvent& line,
                        const std::vector<JournalClearEntry>& entries,
                        const std::vector<bool>& paired) const {
        const auto found = byKey_.find(key);
        if (found == byKey_.end()) return None;
        std::size_t best = None;
        std::size_t fewest = 0;
        for (const std::size_t entry : found->second) {
            if (paired[entry]) continue;
            const std::size_t differing = DifferingColumns(line, entries[entry]).size();
            if (best == None || differing < fewest) {
                best = entry;
                fewest = differing;
            }
        }
        return best;
    }

  private:
    std::unordered_map<std::string, std::vector<std::size_t>> byKey_;
};

std::string ClearAndEvent(std::string_view clear, std::string_view event) {
    std::string key(clear);
    key += '\0';
    key += event;
    return key;
}

}  // namespace

std::vector<int> DifferingColumns(const RecordEvent& line, const JournalClearEntry& entry) {
    std::vector<int> columns;
    const int compared = std::max(line.columns, ShapeOf(entry));
    std::string value;
    for (int column = 0; column < compared; ++column) {
        value.clear();
        const bool inEntry = ColumnOfEntry(entry, column, value);
        const bool inLine = column < line.columns;
        if (inEntry != inLine || (inLine && line.Column(column) != value))
            columns.push_back(column);
    }
    return columns;
}

bool EveryColumnEqual(const RecordEvent& line, const JournalClearEntry& entry) {
    std::string value;
    for (int column = 0; column < line.columns; ++column) {
        value.clear();
        if (!ColumnOfEntry(entry, column, value) || value != line.Column(column)) return false;
    }
    return true;
}

namespace {

// Where the service runs: its program where the tool is installed, its user, and its unit
// where journald names one (no systemd started it, as in a trial set-up, and there is none).
SenderVerdict JudgeServiceSender(const JournalClearEntry& entry, const TrustRule& rule,
                                 const ServiceSender& service) {
    SenderVerdict verdict;
    std::string_view exe = entry.exe;
    if (exe.ends_with(Replaced)) exe.remove_suffix(Replaced.size());
    bool program = false;
    for (const std::string& path : rule.programs) {
        if (FileName(path) != ServiceProgram) continue;
        program = program || path == exe;
        verdict.expected.push_back(path);
    }
    const bool user = entry.uid == service.uid;
    const bool unit = entry.unit.empty() || entry.unit == ServiceUnit;
    if (user && unit && entry.comm == ServiceProgram && entry.exe.empty()) {
        verdict.expected.clear();
        verdict.refusal = SenderVerdict::ProgramUnknown;
    } else if (!(user && unit && program && entry.comm == ServiceProgram)) {
        verdict.refusal = SenderVerdict::NotTheService;
    } else {
        verdict.expected.clear();
    }
    return verdict;
}

}  // namespace

SenderVerdict JudgeSender(const JournalClearEntry& entry, const TrustRule& rule) {
    SenderVerdict verdict;
    if (!LogNamesTheSender()) return verdict;
    if (rule.service) return JudgeServiceSender(entry, rule, *rule.service);
    const bool named = std::find(std::begin(FacePrograms), std::end(FacePrograms), entry.comm) !=
                           std::end(FacePrograms) ||
                       entry.comm == ServiceProgram;
    // A sender that ended before journald looked leaves no executable, and often no name.
    if (entry.exe.empty() && (named || entry.comm.empty())) {
        verdict.refusal = SenderVerdict::ProgramUnknown;
        return verdict;
    }
    std::string_view exe = entry.exe;
    if (exe.ends_with(Replaced)) exe.remove_suffix(Replaced.size());
    for (const std::string& program : rule.programs) {
        if (named && FileName(program) != entry.comm) continue;
        if (named && program == exe) {
            const std::string* user = Field(entry, FieldOfColumn(ColumnUser));
            if (rule.usersOfThisMachine && user != nullptr && *user != UserOfSender(entry.uid))
                verdict.refusal = SenderVerdict::NotTheUser;
            return verdict;
        }
        verdict.expected.push_back(program);
    }
    verdict.refusal = SenderVerdict::NotTheProgram;
    return verdict;
}

TrustRule TrustRuleHere(const std::vector<std::string>& otherPrograms,
                        const std::string& collectorDir) {
    TrustRule rule;
    rule.programs = ToolProgramsHere();
    rule.programs.insert(rule.programs.end(), otherPrograms.begin(), otherPrograms.end());
    rule.usersOfThisMachine = collectorDir.empty();
    // A collector's entries come from the benches' journals, whose service users it does not know.
    if (collectorDir.empty()) rule.service = ServiceSenderHere();
    return rule;
}

bool ColumnOfEntry(const JournalClearEntry& entry, int column, std::string& value) {
    if (column < 0 || column >= RecordColumns) return false;
    const std::string* field = Field(entry, FieldOfColumn(column));
    if (field == nullptr) return false;
    // The record writes each field as ClearRecordField makes it; the entry has it as it was.
    value = ClearRecordField(*field);
    return true;
}

RecordVerification VerifyRecord(const std::vector<RecordEvent>& lines,
                                const std::vector<JournalClearEntry>& entries,
                                const TrustRule& rule) {
    RecordVerification verification;
    verification.lines = lines.size();

    // The programs' own entries by all their columns, oldest first.
    std::vector<VerificationFinding> forged(entries.size());
    std::vector<bool> paired(entries.size(), false);
    std::unordered_map<std::string, std::vector<std::size_t>> equal;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        SenderVerdict sender = JudgeSender(entries[i], rule);
        if (sender.refusal != SenderVerdict::Trusted) {
            forged[i] = {VerificationFinding::Forged, nullptr, &entries[i], {}, std::move(sender)};
            paired[i] = true;  // never a line's entry
            continue;
        }
        ++verification.entries;
        equal[EntryKey(entries[i])].push_back(i);
    }

    std::vector<std::size_t> entryOfLine(lines.size(), None);
    std::vector<std::size_t> equalTaken;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const auto found = equal.find(LineKey(lines[i]));
        if (found == equal.end()) continue;
        for (const std::size_t entry : found->second) {
            if (paired[entry]) continue;
            paired[entry] = true;
            entryOfLine[i] = entry;
            ++verification.matched;
            break;
        }
    }
    equal.clear();

    Candidates byTime;
    Candidates byClear;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        if (paired[i]) continue;
        if (const std::string* time = Field(entries[i], FieldOfColumn(ColumnTime)))
            byTime.Add(*time, i);
        const std::string* clear = Field(entries[i], FieldOfColumn(ColumnClear));
        const std::string* event = Field(entries[i], FieldOfColumn(ColumnEvent));
        if (clear != nullptr && !clear->empty() && event != nullptr)
            byClear.Add(ClearAndEvent(*clear, *event), i);
    }
    std::vector<bool> changed(lines.size(), false);
    const auto pairBy = [&](const Candidates& candidates, auto keyOf) {
        for (std::size_t i = 0; i < lines.size(); ++i) {
            if (entryOfLine[i] != None) continue;
            const std::string key = keyOf(lines[i]);
            if (key.empty()) continue;
            const std::size_t entry = candidates.Closest(key, lines[i], entries, paired);
            if (entry == None) continue;
            paired[entry] = true;
            entryOfLine[i] = entry;
            changed[i] = true;
        }
    };
    pairBy(byTime, [](const RecordEvent& line) { return std::string(line.Column(ColumnTime)); });
    pairBy(byClear, [](const RecordEvent& line) {
        if (line.columns <= ColumnClear || line.Column(ColumnClear).empty()) return std::string();
        return ClearAndEvent(line.Column(ColumnClear), line.Column(ColumnEvent));
    });

    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (entryOfLine[i] == None) {
            verification.findings.push_back(
                {VerificationFinding::Added, &lines[i], nullptr, {}, {}});
        } else if (changed[i]) {
            const JournalClearEntry* entry = &entries[entryOfLine[i]];
            verification.findings.push_back({VerificationFinding::Changed,
                                             &lines[i],
                                             entry,
                                             DifferingColumns(lines[i], *entry),
                                             {}});
        }
    }
    for (std::size_t i = 0; i < entries.size(); ++i) {
        if (forged[i].entry != nullptr) {
            verification.findings.push_back(forged[i]);
        } else if (!paired[i]) {
            verification.findings.push_back(
                {VerificationFinding::Removed, nullptr, &entries[i], {}, {}});
        }
    }
    return verification;
}

namespace {

// A line's place: its record in the top bits, its number below, and above both whether an
// entry took it.
constexpr int RecordShift = 47;
constexpr std::uint64_t TakenBit = std::uint64_t{1} << 63;
constexpr std::uint64_t PlaceBits = ~TakenBit;

std::uint64_t PlaceOf(std::size_t record, std::size_t line) {
    return static_cast<std::uint64_t>(record) << RecordShift | static_cast<std::uint64_t>(line);
}

}  // namespace

StreamedVerification::StreamedVerification(TrustRule rule) : rule_(std::move(rule)) {}

void StreamedVerification::ExpectBytes(std::uint64_t bytes) {
    // No line is shorter: a time and eleven commas, or nineteen, and the event.
    constexpr std::uint64_t ShortestLine = 48;
    lines_.reserve(lines_.size() + static_cast<std::size_t>(bytes / ShortestLine));
}

void StreamedVerification::AddLine(std::size_t record, const RecordEvent& line) {
    LineKeyInto(line, key_);
    lines_.push_back({digest_.Of(key_), PlaceOf(record, line.line)});
}

void StreamedVerification::AddEntry(JournalClearEntry&& entry) {
    Sort();
    if (JudgeSender(entry, rule_).refusal == SenderVerdict::Trusted) {
        EntryKeyInto(entry, key_);
        const Digest128 digest = digest_.Of(key_);
        const auto same = std::equal_range(
            lines_.begin(), lines_.end(), KeyedLine{digest, 0},
            [](const KeyedLine& a, const KeyedLine& b) { return a.digest < b.digest; });
        // The lines of one digest are taken in order: those taken come first.
        const auto first = std::partition_point(
            same.first, same.second, [](const KeyedLine& line) { return line.place & TakenBit; });
        if (first != same.second) {
            first->place |= TakenBit;
            ++matched_;
            return;
        }
    }
    // Kept with the fields the findings tell of (the columns' and the sender's pid), packed into
    // one string until Finish: a map's nodes take several times the bytes.
    std::string packed;
    for (const auto& [name, value] : entry.fields) {
        bool told = name == "_PID";
        for (int column = 0; column < RecordColumns && !told; ++column)
            told = name == FieldOfColumn(column);
        if (!told) continue;
        AppendKeyPart(packed, true, name);
        AppendKeyPart(packed, true, value);
    }
    entry.fields.clear();
    packed_.push_back(std::move(packed));
    kept_.push_back(std::move(entry));
}

void StreamedVerification::Sort() {
    if (sorted_) return;
    // In the order of the lines within each digest, so that of equal lines the first is taken
    // first, as VerifyRecord takes them.
    std::sort(lines_.begin(), lines_.end(), [](const KeyedLine& a, const KeyedLine& b) {
        return a.digest != b.digest ? a.digest < b.digest : a.place < b.place;
    });
    sorted_ = true;
}

void StreamedVerification::Settle() {
    if (settled_) return;
    Sort();
    total_ = lines_.size();
    for (const KeyedLine& line : lines_) {
        if (!(line.place & TakenBit)) alone_.push_back(line);
    }
    lines_ = {};
    std::sort(alone_.begin(), alone_.end(),
              [](const KeyedLine& a, const KeyedLine& b) { return a.place < b.place; });
    settled_ = true;
}

bool StreamedVerification::IsAlone(std::size_t record, std::size_t line) {
    Settle();
    const std::uint64_t place = PlaceOf(record, line);
    while (asked_ < alone_.size() && alone_[asked_].place < place) ++asked_;
    return asked_ < alone_.size() && alone_[asked_].place == place;
}

bool StreamedVerification::Finish(const std::vector<RecordEvent>& lines,
                                  RecordVerification& verification) {
    Settle();
    if (lines.size() != alone_.size()) return false;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        LineKeyInto(lines[i], key_);
        if (digest_.Of(key_) != alone_[i].digest) return false;
    }
    for (std::size_t i = 0; i < kept_.size(); ++i) {
        Unpack(packed_[i], kept_[i]);
        packed_[i] = {};
    }
    packed_ = {};
    verification = VerifyRecord(lines, kept_, rule_);
    verification.lines = total_;
    verification.entries += matched_;
    verification.matched += matched_;
    return true;
}

}  // namespace razidoziv
