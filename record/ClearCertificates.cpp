// The evidence of the certificates: the clears of the named modules, each line held against the
// journal's entries sent for it.
#include "ClearCertificates.h"

#include <algorithm>

namespace razidoziv {
namespace {

const std::string* FieldOf(const JournalClearEntry& entry, const char* name) {
    const auto found = entry.fields.find(name);
    return found == entry.fields.end() ? nullptr : &found->second;
}

std::string KeyPart(std::string_view value) {
    std::string part(value);
    part += '\0';
    return part;
}

// By the clear's id and event; for a line of the first shape, which has no id, by its time,
// machine and event.
std::string KeyById(std::string_view id, std::string_view event) {
    return "I" + KeyPart(id) + KeyPart(event);
}

std::string KeyByTime(std::string_view time, std::string_view machine, std::string_view event) {
    return "T" + KeyPart(time) + KeyPart(machine) + KeyPart(event);
}

}  // namespace

std::string WithoutFormulaGuard(std::string_view field) {
    if (field.size() >= 2 && field.front() == '\'' &&
        std::string_view("=+-@\t\r").find(field[1]) != std::string_view::npos) {
        field.remove_prefix(1);
    }
    return std::string(field);
}

bool RestsOnTheRecordAlone(CertificateWitness witness) {
    return witness == CertificateWitness::NoJournal || witness == CertificateWitness::NoSystemLog ||
           witness == CertificateWitness::EventLog;
}

JournalWitnesses::JournalWitnesses(const std::vector<JournalClearEntry>& journal) {
    for (const JournalClearEntry& entry : journal) {
        const std::string* event = FieldOf(entry, ColumnRow(ColumnEvent).field);
        if (event == nullptr) continue;
        const std::string* id = FieldOf(entry, ColumnRow(ColumnClear).field);
        if (id != nullptr && !id->empty()) byLine_[KeyById(*id, *event)].push_back(&entry);
        const std::string* time = FieldOf(entry, ColumnRow(ColumnTime).field);
        const std::string* machine = FieldOf(entry, ColumnRow(ColumnMachine).field);
        if (time != nullptr && machine != nullptr)
            byLine_[KeyByTime(*time, *machine, *event)].push_back(&entry);
    }
}

LineWitness JournalWitnesses::Of(const RecordEvent& line, const TrustRule& rule) const {
    const std::string_view id = line.columns > ColumnClear ? line.Column(ColumnClear) : "";
    const std::string key = id.empty()
                                ? KeyByTime(line.Column(ColumnTime), line.Column(ColumnMachine),
                                            line.Column(ColumnEvent))
                                : KeyById(id, line.Column(ColumnEvent));
    LineWitness witness;
    const auto found = byLine_.find(key);
    if (found == byLine_.end()) return witness;
    LineWitness refused;
    for (const JournalClearEntry* entry : found->second) {
        SenderVerdict sender = JudgeSender(*entry, rule);
        if (sender.refusal != SenderVerdict::Trusted) {
            if (refused.entry == nullptr) refused = {LineWitness::NotTheTool, entry, sender, {}};
            continue;
        }
        if (EveryColumnEqual(line, *entry)) return {LineWitness::Witnessed, entry, {}, {}};
        if (witness.entry == nullptr)
            witness = {LineWitness::Differs, entry, {}, DifferingColumns(line, *entry)};
    }
    return witness.entry != nullptr ? witness : refused;
}

std::optional<std::size_t> SerialAsked(const RecordClear& clear,
                                       const std::vector<RecordEvent>& lines,
                                       const CertificateQuery& query) {
    const RecordEvent& first = FirstLineOf(clear, lines);
    if (query.sinceMs && first.timeMs < *query.sinceMs) return std::nullopt;
    const std::string serial = WithoutFormulaGuard(first.Column(ColumnSerial));
    const auto named = std::find(query.serials.begin(), query.serials.end(), serial);
    if (named == query.serials.end()) return std::nullopt;
    return static_cast<std::size_t>(named - query.serials.begin());
}

std::vector<JournalSelection> WitnessSelections(const std::vector<RecordEvent>& lines,
                                                const std::vector<RecordClear>& clears,
                                                const CertificateQuery& query) {
    // sd-journal looks each value of a field up on its own for every entry it steps to, so a
    // selection holds a few dozen of them.
    constexpr std::size_t ValuesEach = 64;
    std::vector<JournalSelection> selections;
    const auto add = [&selections](const RecordEvent& line) {
        if (selections.empty() ||
            selections.back().clears.size() + selections.back().times.size() >= ValuesEach) {
            selections.emplace_back();
        }
        const std::string_view id = line.columns > ColumnClear ? line.Column(ColumnClear) : "";
        if (id.empty()) {
            selections.back().times.emplace_back(line.Column(ColumnTime));
        } else if (std::find(selections.back().clears.begin(), selections.back().clears.end(),
                             id) == selections.back().clears.end()) {
            selections.back().clears.emplace_back(id);
        }
    };
    for (const RecordClear& clear : clears) {
        if (!SerialAsked(clear, lines, query)) continue;
        if (clear.starting != RecordClear::None) add(lines[clear.starting]);
        if (clear.HasOutcome()) add(lines[clear.outcome]);
    }
    if (selections.empty()) {
        for (const std::string& serial : query.serials) {
            selections.emplace_back();
            selections.back().serial = serial;
        }
    }
    return selections;
}

namespace {

ClearEvidence EvidenceOf(const RecordClear& clear, std::size_t serial,
                         const std::vector<RecordEvent>& lines, const JournalWitnesses& journal,
                         const CertificateQuery& query) {
    ClearEvidence evidence;
    evidence.clear = clear;
    evidence.serial = serial;
    evidence.outcome = OutcomeOf(clear, lines);
    evidence.first = &FirstLineOf(clear, lines);
    evidence.starting = clear.starting == RecordClear::None ? nullptr : &lines[clear.starting];
    evidence.ending = clear.HasOutcome() ? &lines[clear.outcome] : nullptr;
    evidence.durationMs = DurationMs(clear, lines);
    if (query.witness == CertificateWitness::Journal) {
        for (const RecordEvent* line : {evidence.starting, evidence.ending}) {
            if (line == nullptr) continue;
            LineWitness of = journal.Of(*line, query.trust);
            if (line == evidence.ending && of.state == LineWitness::Witnessed)
                evidence.endingEntry = of.entry;
            if (evidence.unwitnessed == nullptr && of.state != LineWitness::Witnessed) {
                evidence.unwitnessed = line;
                evidence.witness = std::move(of);
            }
        }
    }
    evidence.witnessed =
        RestsOnTheRecordAlone(query.witness) ||
        (query.witness == CertificateWitness::Journal && evidence.unwitnessed == nullptr);
    evidence.certified = evidence.outcome == ClearOutcome::Cleared && evidence.witnessed;
    return evidence;
}

}  // namespace

CertificateEvidence GatherEvidence(const std::vector<RecordEvent>& lines,
                                   const std::vector<RecordClear>& clears,
                                   const std::vector<JournalClearEntry>& journal,
                                   const CertificateQuery& query) {
    CertificateEvidence evidence;
    const JournalWitnesses witnesses(journal);
    for (const std::string& serial : query.serials) evidence.serials.push_back({serial, 0, 0});
    for (const RecordClear& clear : clears) {
        const std::optional<std::size_t> asked = SerialAsked(clear, lines, query);
        if (!asked) continue;
        evidence.clears.push_back(EvidenceOf(clear, *asked, lines, witnesses, query));
        SerialEvidence& serial = evidence.serials[*asked];
        ++serial.clears;
        if (evidence.clears.back().certified) {
            ++serial.certified;
            ++evidence.certified;
        }
    }
    evidence.everySerialCertified =
        !evidence.serials.empty() &&
        std::all_of(evidence.serials.begin(), evidence.serials.end(),
                    [](const SerialEvidence& serial) { return serial.certified > 0; });
    return evidence;
}

}  // namespace razidoziv
