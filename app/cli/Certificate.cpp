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

QString Utf8(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// The key of a column of the record, as every JSON names it.
QString Key(int column) {
    return QString::fromLatin1(ColumnRow(column).jsonKey);
}

// A null pointer becomes JSON null, while an empty text stays an empty string, so "no entry" and
// "entry without a value" remain distinct.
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

// A face this program does not know (an edited record) is taken for the command line's.
const char* ProgramOfFace(std::string_view face) {
    return ProgramOf(FromStored<ProgramFace>(face).value_or(ProgramFace::CommandLine));
}

QJsonArray LineNumbers(const ClearEvidence& evidence) {
    QJsonArray numbers;
    for (const RecordEvent* line : {evidence.starting, evidence.ending}) {
        if (line != nullptr) numbers.append(static_cast<qint64>(line->line));
    }
    return numbers;
}

void AddTime(QJsonObject& object, const QString& name, const RecordEvent* line) {
    // Both keys are written even without a line, with null as their value, so a reader finds the
    // same keys in every clear.
    object[name + QStringLiteral("_utc")] =
        line == nullptr ? QJsonValue() : QJsonValue(Utf8(UtcText(line->timeMs)));
    object[name + QStringLiteral("_local")] =
        line == nullptr ? QJsonValue() : QJsonValue(Utf8(LocalText(line->timeMs)));
}

// Every field of one clear; its page is filled in once the pages are counted.
QJsonObject ClearObject(const ClearEvidence& evidence, const CertificateRequest& request) {
    const RecordEvent& first = *evidence.first;
    const RecordEvent* starting = evidence.starting;
    const RecordEvent* outcome = evidence.ending;
    const RecordClear::Outcome result = evidence.outcome;
    const auto column = [&first](int c) { return Utf8(first.Column(c)); };
    const bool alone = RestsOnTheRecordAlone(request.witness);
    const RecordEvent* unwitnessed = evidence.unwitnessed;
    const LineWitness& witness = evidence.witness;

    QJsonObject object;
    object[QStringLiteral("certificate")] = evidence.certified;
    object[QStringLiteral("page")] = QJsonValue();
    object[Key(ColumnClear)] = column(ColumnClear);
    object[QStringLiteral("outcome")] = WordOrNull(WordOf(WordKind::Outcome, OutcomeName(result)));
    object[Key(ColumnCheck)] = OutcomeColumn(outcome, WordKind::Check, ColumnCheck);
    object[Key(ColumnReason)] = OutcomeColumn(outcome, WordKind::Reason, ColumnReason);
    object[Key(ColumnDetail)] = outcome == nullptr || outcome->Column(ColumnDetail).empty()
                                    ? QJsonValue()
                                    : QJsonValue(Utf8(outcome->Column(ColumnDetail)));
    object[QStringLiteral("station")] = column(ColumnMachine);
    object[QStringLiteral("operator")] = column(ColumnUser);
    AddTime(object, QStringLiteral("started"), starting);
    AddTime(object, QStringLiteral("ended"), outcome);
    const std::optional<std::int64_t> took = evidence.durationMs;
    object[QStringLiteral("duration_ms")] =
        took ? QJsonValue(static_cast<qint64>(*took)) : QJsonValue();
    object[QStringLiteral("maker")] = QString::fromLatin1(ModuleMaker);
    object[QStringLiteral("model")] = QString::fromLatin1(ModuleModel);
    object[Key(ColumnSerial)] = Utf8(WithoutFormulaGuard(first.Column(ColumnSerial)));
    object[Key(ColumnVersion)] = Utf8(WithoutFormulaGuard(first.Column(ColumnVersion)));
    object[QStringLiteral("register")] = QStringLiteral("customer register");
    object[QStringLiteral("content_before")] =
        Utf8(WithoutFormulaGuard(first.Column(ColumnCustomer)));
    object[QStringLiteral("content_before_hex")] = Utf8(JsonHex(first.Column(ColumnCustomerHex)));
    object[QStringLiteral("method")] = QStringLiteral("overwrite with asterisks");
    object[QStringLiteral("program")] =
        QString::fromLatin1(ProgramOfFace(first.Column(ColumnFace)));
    object[Key(ColumnFace)] = WordOrNull(WordOf(WordKind::Face, first.Column(ColumnFace)));
    object[Key(ColumnPort)] = column(ColumnPort);
    object[Key(ColumnDevice)] = column(ColumnDevice);
    object[Key(ColumnLineSetting)] = column(ColumnLineSetting);
    object[Key(ColumnAdapterLink)] = column(ColumnAdapterLink);
    object[Key(ColumnAdapterUsb)] = column(ColumnAdapterUsb);
    object[Key(ColumnAdapterProduct)] = column(ColumnAdapterProduct);
    object[Key(ColumnAdapterSerial)] = column(ColumnAdapterSerial);
    // What witnesses it: the journal's entries for every line; the record alone; or why
    // nothing does.
    QString state;
    if (alone) {
        state = QString::fromLatin1(WordAt(WordKind::Witness, RecordAloneWitnessRow));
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
    const JournalClearEntry* entry = evidence.endingEntry;
    object[QStringLiteral("journal_cursor")] =
        TextOrNull(entry == nullptr ? nullptr : &entry->cursor);
    object[QStringLiteral("journal_boot_id")] =
        TextOrNull(entry == nullptr ? nullptr : &entry->bootId);
    object[QStringLiteral("journal_program")] =
        TextOrNull(entry == nullptr ? nullptr : &entry->exe);
    object[QStringLiteral("record")] =
        QString::fromLatin1(WordAt(WordKind::Scope, static_cast<std::size_t>(first.scope)));
    object[QStringLiteral("file")] = Utf8(*first.file);
    object[QStringLiteral("line_numbers")] = LineNumbers(evidence);
    return object;
}

}  // namespace

std::string UtcText(std::int64_t ms) {
    // Milliseconds since the epoch, so 0 gives "1970-01-01T00:00:00.000Z".
    return QDateTime::fromMSecsSinceEpoch(ms, Qt::UTC).toString(Qt::ISODateWithMs).toStdString();
}

std::string LocalText(std::int64_t ms) {
    const QDateTime local = QDateTime::fromMSecsSinceEpoch(ms, QTimeZone::systemTimeZone());
    // Uses the offset in force at that moment, daylight saving included, and writes it out: 0 in a
    // zone two hours ahead gives "1970-01-01T02:00:00.000+02:00".
    return local.toOffsetFromUtc(local.offsetFromUtc()).toString(Qt::ISODateWithMs).toStdString();
}

// The witnesses' table lists CertificateWitness's values in their order.
const char* CertificateWitnessName(CertificateWitness witness) {
    return WordAt(WordKind::Witness, static_cast<std::size_t>(witness));
}

// A witnessed line is the journal's; the table lists the other states after the record alone.
const char* LineWitnessName(LineWitness::State state) {
    if (state == LineWitness::Witnessed) return CertificateWitnessName(CertificateWitness::Journal);
    return WordAt(WordKind::Witness, RecordAloneWitnessRow + static_cast<std::size_t>(state));
}

// The summary comes first, when there is more than one clear or a clear without a
// certificate, so that every clear found is named somewhere; then one page per clear cleared.
CertificateSet MakeCertificates(const std::vector<RecordEvent>& lines,
                                const std::vector<RecordClear>& clears,
                                const std::vector<JournalClearEntry>& journal,
                                const CertificateRequest& request) {
    CertificateSet set;
    const CertificateEvidence evidence = GatherEvidence(lines, clears, journal, request);
    std::vector<QJsonObject> found;
    for (const ClearEvidence& clear : evidence.clears) found.push_back(ClearObject(clear, request));
    set.certificates = evidence.certified;
    std::vector<int> clearsOf;
    for (const SerialEvidence& serial : evidence.serials) clearsOf.push_back(serial.clears);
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
    for (const SerialEvidence& serial : evidence.serials) {
        serials.append(QJsonObject{{QStringLiteral("serial"), Utf8(serial.serial)},
                                   {QStringLiteral("clears"), serial.clears},
                                   {QStringLiteral("certificates"), serial.certified}});
    }
    set.everySerialCertified = evidence.everySerialCertified;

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
