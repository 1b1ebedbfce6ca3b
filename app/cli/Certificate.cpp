#include "Certificate.h"

#include <QDateTime>
#include <QJsonArray>
#include <QString>
#include <QTimeZone>
#include <algorithm>
#include <optional>
#include <string_view>

#include "CertificateWords.h"
#include "JsonWords.h"
#include "RecordVerification.h"
#include "Texts.h"

namespace razidoziv::cli {
namespace {

// Where the witnesses' table has the record alone: after CertificateWitness's values.
constexpr std::size_t RecordAloneRow = static_cast<std::size_t>(CertificateWitness::EventLog) + 1;

QString Utf8(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

QJsonValue TextOrNull(const std::string* text) {
    return text == nullptr ? QJsonValue() : QJsonValue(Utf8(*text));
}

QJsonValue WordOrNull(const char* word) {
    return word == nullptr ? QJsonValue() : QJsonValue(QString::fromLatin1(word));
}

// A column of the outcome line as a word of the kind's table; null without an outcome line or
// a value.
QJsonValue OutcomeColumn(const RecordEvent* outcome, WordKind kind, int column) {
    return outcome == nullptr ? QJsonValue() : WordOrNull(WordOf(kind, outcome->Column(column)));
}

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

// A face this program does not know (an edited record) is taken for the command line's.
const char* ProgramOfFace(std::string_view face) {
    return ProgramOf(FromStored<ProgramFace>(face).value_or(ProgramFace::CommandLine));
}

QJsonArray LineNumbers(const RecordClear& clear, const std::vector<RecordEvent>& lines) {
    QJsonArray numbers;
    if (clear.starting != RecordClear::None) {
        numbers.append(static_cast<qint64>(lines[clear.starting].line));
    }
    if (clear.HasOutcome()) numbers.append(static_cast<qint64>(lines[clear.outcome].line));
    return numbers;
}

void AddTime(QJsonObject& object, const QString& name, const RecordEvent* line) {
    object[name + QStringLiteral("_utc")] =
        line == nullptr ? QJsonValue() : QJsonValue(Utf8(UtcText(line->timeMs)));
    object[name + QStringLiteral("_local")] =
        line == nullptr ? QJsonValue() : QJsonValue(Utf8(LocalText(line->timeMs)));
}

// Every field of one clear; its page is filled in once the pages are counted.
QJsonObject ClearObject(const RecordClear& clear, const std::vector<RecordEvent>& lines,
                        const JournalWitnesses& journal, const CertificateRequest& request) {
    const RecordEvent& first = FirstLineOf(clear, lines);
    const RecordEvent* starting =
        clear.starting == RecordClear::None ? nullptr : &lines[clear.starting];
    const RecordEvent* outcome = clear.HasOutcome() ? &lines[clear.outcome] : nullptr;
    const RecordClear::Outcome result = OutcomeOf(clear, lines);
    const auto column = [&first](int c) { return Utf8(first.Column(c)); };

    // The first of its lines the journal does not witness, if any.
    const bool alone = RestsOnTheRecordAlone(request.witness);
    const RecordEvent* unwitnessed = nullptr;
    LineWitness witness{LineWitness::Witnessed, nullptr, {}, {}};
    LineWitness outcomeWitness;
    if (request.witness == CertificateWitness::Journal) {
        for (const RecordEvent* line : {starting, outcome}) {
            if (line == nullptr) continue;
            LineWitness of = journal.Of(*line, request.trust);
            if (line == outcome) outcomeWitness = of;
            if (unwitnessed == nullptr && of.state != LineWitness::Witnessed) {
                unwitnessed = line;
                witness = std::move(of);
            }
        }
    }
    const bool witnessed =
        alone || (request.witness == CertificateWitness::Journal && unwitnessed == nullptr);

    QJsonObject object;
    object[QStringLiteral("certificate")] = result == RecordClear::Outcome::Cleared && witnessed;
    object[QStringLiteral("page")] = QJsonValue();
    object[QStringLiteral("clear")] = column(ColumnClear);
    object[QStringLiteral("outcome")] = WordOrNull(WordOf(WordKind::Outcome, OutcomeName(result)));
    object[QStringLiteral("check")] = OutcomeColumn(outcome, WordKind::Check, ColumnCheck);
    object[QStringLiteral("reason")] = OutcomeColumn(outcome, WordKind::Reason, ColumnReason);
    object[QStringLiteral("reason_text")] =
        outcome == nullptr || outcome->Column(ColumnDetail).empty()
            ? QJsonValue()
            : QJsonValue(Utf8(outcome->Column(ColumnDetail)));
    object[QStringLiteral("station")] = column(ColumnMachine);
    object[QStringLiteral("operator")] = column(ColumnUser);
    AddTime(object, QStringLiteral("started"), starting);
    AddTime(object, QStringLiteral("ended"), outcome);
    const std::optional<std::int64_t> took = DurationMs(clear, lines);
    object[QStringLiteral("duration_ms")] =
        took ? QJsonValue(static_cast<qint64>(*took)) : QJsonValue();
    object[QStringLiteral("maker")] = QStringLiteral("TELQUIN");
    object[QStringLiteral("model")] = QStringLiteral("MARLOK-F");
    object[QStringLiteral("serial")] = Utf8(WithoutFormulaGuard(first.Column(ColumnSerial)));
    object[QStringLiteral("version")] = Utf8(WithoutFormulaGuard(first.Column(ColumnVersion)));
    object[QStringLiteral("register")] = QStringLiteral("customer register");
    object[QStringLiteral("content_before")] =
        Utf8(WithoutFormulaGuard(first.Column(ColumnCustomer)));
    object[QStringLiteral("content_before_hex")] = Utf8(JsonHex(first.Column(ColumnCustomerHex)));
    object[QStringLiteral("method")] = QStringLiteral("overwrite with asterisks");
    object[QStringLiteral("program")] =
        QString::fromLatin1(ProgramOfFace(first.Column(ColumnFace)));
    object[QStringLiteral("face")] = WordOrNull(WordOf(WordKind::Face, first.Column(ColumnFace)));
    object[QStringLiteral("port")] = column(ColumnPort);
    object[QStringLiteral("device")] = column(ColumnDevice);
    object[QStringLiteral("line_setting")] = column(ColumnLineSetting);
    object[QStringLiteral("adapter_link")] = column(ColumnAdapterLink);
    object[QStringLiteral("adapter_usb")] = column(ColumnAdapterUsb);
    object[QStringLiteral("adapter_product")] = column(ColumnAdapterProduct);
    object[QStringLiteral("adapter_serial")] = column(ColumnAdapterSerial);
    // What witnesses it: the journal's entries for every line; the record alone; or why
    // nothing does.
    QString state;
    if (alone) {
        state = QString::fromLatin1(WordAt(WordKind::Witness, RecordAloneRow));
    } else if (request.witness == CertificateWitness::JournalUnread) {
        state = QString::fromLatin1(CertificateWitnessName(request.witness));
    } else {
        state = QString::fromLatin1(LineWitnessName(witness.state));
    }
    object[QStringLiteral("witness")] = state;
    object[QStringLiteral("witness_line")] =
        unwitnessed == nullptr ? QJsonValue() : QJsonValue(static_cast<qint64>(unwitnessed->line));
    QJsonArray columns;
    for (const int differing : witness.columns)
        columns.append(QString::fromLatin1(RecordColumnNames[differing]));
    object[QStringLiteral("witness_columns")] = columns;
    if (unwitnessed != nullptr && witness.state == LineWitness::NotTheTool) {
        QJsonArray expected;
        for (const std::string& program : witness.sender.expected) expected.append(Utf8(program));
        object[QStringLiteral("witness_sender")] =
            QJsonObject{{QStringLiteral("comm"), Utf8(witness.entry->comm)},
                        {QStringLiteral("exe"), Utf8(witness.entry->exe)},
                        {QStringLiteral("uid"), Utf8(witness.entry->uid)},
                        {QStringLiteral("why"), QString::fromLatin1(RefusalWord(witness.sender))},
                        {QStringLiteral("expected"), expected}};
    } else {
        object[QStringLiteral("witness_sender")] = QJsonValue();
    }
    const JournalClearEntry* entry =
        outcomeWitness.state == LineWitness::Witnessed ? outcomeWitness.entry : nullptr;
    object[QStringLiteral("journal_cursor")] =
        TextOrNull(entry == nullptr ? nullptr : &entry->cursor);
    object[QStringLiteral("journal_boot_id")] =
        TextOrNull(entry == nullptr ? nullptr : &entry->bootId);
    object[QStringLiteral("journal_program")] =
        TextOrNull(entry == nullptr ? nullptr : &entry->exe);
    object[QStringLiteral("record")] =
        QString::fromLatin1(WordAt(WordKind::Scope, static_cast<std::size_t>(first.scope)));
    object[QStringLiteral("file")] = Utf8(*first.file);
    object[QStringLiteral("line_numbers")] = LineNumbers(clear, lines);
    return object;
}

}  // namespace

std::string WithoutFormulaGuard(std::string_view field) {
    if (field.size() >= 2 && field.front() == '\'' &&
        std::string_view("=+-@\t\r").find(field[1]) != std::string_view::npos) {
        field.remove_prefix(1);
    }
    return std::string(field);
}

std::string UtcText(std::int64_t ms) {
    return QDateTime::fromMSecsSinceEpoch(ms, Qt::UTC).toString(Qt::ISODateWithMs).toStdString();
}

std::string LocalText(std::int64_t ms) {
    const QDateTime local = QDateTime::fromMSecsSinceEpoch(ms, QTimeZone::systemTimeZone());
    return local.toOffsetFromUtc(local.offsetFromUtc()).toString(Qt::ISODateWithMs).toStdString();
}

// The witnesses' table lists CertificateWitness's values in their order.
const char* CertificateWitnessName(CertificateWitness witness) {
    return WordAt(WordKind::Witness, static_cast<std::size_t>(witness));
}

bool RestsOnTheRecordAlone(CertificateWitness witness) {
    return witness == CertificateWitness::NoJournal || witness == CertificateWitness::NoSystemLog ||
           witness == CertificateWitness::EventLog;
}

// A witnessed line is the journal's; the table lists the other states after the record alone.
const char* LineWitnessName(LineWitness::State state) {
    if (state == LineWitness::Witnessed) return CertificateWitnessName(CertificateWitness::Journal);
    return WordAt(WordKind::Witness, RecordAloneRow + static_cast<std::size_t>(state));
}

JournalWitnesses::JournalWitnesses(const std::vector<JournalClearEntry>& journal) {
    for (const JournalClearEntry& entry : journal) {
        const std::string* event = FieldOf(entry, ColumnSpec(ColumnEvent).field);
        if (event == nullptr) continue;
        const std::string* id = FieldOf(entry, ColumnSpec(ColumnClear).field);
        if (id != nullptr && !id->empty()) byLine_[KeyById(*id, *event)].push_back(&entry);
        const std::string* time = FieldOf(entry, ColumnSpec(ColumnTime).field);
        const std::string* machine = FieldOf(entry, ColumnSpec(ColumnMachine).field);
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

// The summary comes first, when there is more than one clear or a clear without a
// certificate, so that every clear found is named somewhere; then one page per clear cleared.
std::optional<std::size_t> SerialAsked(const RecordClear& clear,
                                       const std::vector<RecordEvent>& lines,
                                       const CertificateRequest& request) {
    const RecordEvent& first = FirstLineOf(clear, lines);
    if (request.sinceMs && first.timeMs < *request.sinceMs) return std::nullopt;
    const std::string serial = WithoutFormulaGuard(first.Column(ColumnSerial));
    const auto named = std::find(request.serials.begin(), request.serials.end(), serial);
    if (named == request.serials.end()) return std::nullopt;
    return static_cast<std::size_t>(named - request.serials.begin());
}

std::vector<JournalSelection> WitnessSelections(const std::vector<RecordEvent>& lines,
                                                const std::vector<RecordClear>& clears,
                                                const CertificateRequest& request) {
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
        if (!SerialAsked(clear, lines, request)) continue;
        if (clear.starting != RecordClear::None) add(lines[clear.starting]);
        if (clear.HasOutcome()) add(lines[clear.outcome]);
    }
    if (selections.empty()) {
        for (const std::string& serial : request.serials) {
            selections.emplace_back();
            selections.back().serial = serial;
        }
    }
    return selections;
}

CertificateSet MakeCertificates(const std::vector<RecordEvent>& lines,
                                const std::vector<RecordClear>& clears,
                                const std::vector<JournalClearEntry>& journal,
                                const CertificateRequest& request) {
    CertificateSet set;
    const JournalWitnesses witnesses(journal);
    std::vector<QJsonObject> found;
    std::vector<int> certificatesOf(request.serials.size(), 0);
    std::vector<int> clearsOf(request.serials.size(), 0);
    for (const RecordClear& clear : clears) {
        const std::optional<std::size_t> asked = SerialAsked(clear, lines, request);
        if (!asked) continue;
        const std::size_t index = *asked;
        found.push_back(ClearObject(clear, lines, witnesses, request));
        ++clearsOf[index];
        if (found.back()[QStringLiteral("certificate")].toBool()) {
            ++certificatesOf[index];
            ++set.certificates;
        }
    }
    const bool summary = found.size() > 1 || static_cast<int>(found.size()) > set.certificates;
    // The summary's rows: each clear found, and each named module without one.
    const auto rows = static_cast<int>(
        found.size() + static_cast<std::size_t>(std::count(clearsOf.begin(), clearsOf.end(), 0)));
    int page = summary ? std::max(1, (rows + SummaryRowsPerPage - 1) / SummaryRowsPerPage) : 0;
    QJsonArray clearArray;
    for (QJsonObject& object : found) {
        if (object[QStringLiteral("certificate")].toBool()) {
            object[QStringLiteral("page")] = ++page;
        }
        clearArray.append(object);
    }
    set.pages = page;

    QJsonArray serials;
    set.everySerialCertified = !request.serials.empty();
    for (std::size_t i = 0; i < request.serials.size(); ++i) {
        serials.append(QJsonObject{{QStringLiteral("serial"), Utf8(request.serials[i])},
                                   {QStringLiteral("clears"), clearsOf[i]},
                                   {QStringLiteral("certificates"), certificatesOf[i]}});
        set.everySerialCertified = set.everySerialCertified && certificatesOf[i] > 0;
    }

    QJsonObject& document = set.document;
    const JsonSchema& schema = SchemaOf(Document::Certificate);
    document[QStringLiteral("schema")] = QString::fromLatin1(schema.name);
    document[QStringLiteral("schema_version")] = schema.version;
    document[QStringLiteral("witness")] =
        QString::fromLatin1(CertificateWitnessName(request.witness));
    document[QStringLiteral("language")] = Utf8(LanguageNames[LanguageRow(request.language)]);
    document[QStringLiteral("organisation")] = Utf8(request.organisation);
    document[QStringLiteral("issued_utc")] = Utf8(UtcText(request.issuedMs));
    document[QStringLiteral("issued_local")] = Utf8(LocalText(request.issuedMs));
    document[QStringLiteral("issued_by")] = Utf8(request.program + " " + request.version);
    document[QStringLiteral("output")] =
        request.output.empty() ? QJsonValue() : QJsonValue(Utf8(request.output));
    document[QStringLiteral("summary")] = summary;
    document[QStringLiteral("pages")] = set.pages;
    document[QStringLiteral("serials")] = serials;
    document[QStringLiteral("clears")] = clearArray;
    return set;
}

}  // namespace razidoziv::cli
