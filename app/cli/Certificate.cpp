/*
 * Builds the JSON document of clear certificates from the record's lines, the clears made out of
 * them and the system log's entries. MakeCertificates picks the clears of the requested serials,
 * has ClearObject describe each one, and then numbers the pages, since the summary's length is
 * known only once all are found. WitnessOf ties a record line to the log entry that repeats it. A
 * RecordClear holds indexes into the lines, so both must come from the same unchanged vector.
 */
#include "Certificate.h"

#include <QDateTime>
#include <QJsonArray>
#include <QString>
#include <QTimeZone>
#include <algorithm>
#include <string_view>

#include "CertificateWords.h"
#include "RecordVerification.h"
#include "Texts.h"

namespace razidoziv::cli {
namespace {

QString Utf8(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// A null pointer becomes JSON null, while an empty text stays an empty string, so "no entry" and
// "entry without a value" remain distinct.
QJsonValue TextOrNull(const std::string* text) {
    return text == nullptr ? QJsonValue() : QJsonValue(Utf8(*text));
}

// A field the entry lacks never matches, not even an empty value.
bool FieldIs(const JournalClearEntry& entry, const char* name, std::string_view value) {
    const auto found = entry.fields.find(name);
    return found != entry.fields.end() && found->second == value;
}

// The log's own word on who sent the entry: one of the tool's programs, by name and path (as
// record --verify holds it; a program replaced while it ran shows " (deleted)" after its path).
bool SentByTheTool(const JournalClearEntry& entry, const std::vector<std::string>& programs) {
    // Where the log does not name senders this check passes, and the match rests on the compared
    // columns alone.
    if (!LogNamesTheSender()) return true;
    std::string_view exe = entry.exe;
    constexpr std::string_view Replaced = " (deleted)";
    // "/usr/bin/razidoziv (deleted)" is compared as "/usr/bin/razidoziv"; programs must therefore
    // hold full paths without the suffix.
    if (exe.ends_with(Replaced)) exe.remove_suffix(Replaced.size());
    return (entry.comm == "razidoziv" || entry.comm == "razidoziv-cli") &&
           std::find(programs.begin(), programs.end(), exe) != programs.end();
}

bool EveryColumnEqual(const RecordEvent& line, const JournalClearEntry& entry) {
    // Only the columns this line has are compared. A column the entry cannot supply counts as a
    // difference.
    for (int column = 0; column < line.columns; ++column) {
        std::string value;
        if (!ColumnOfEntry(entry, column, value) || value != line.Column(column)) return false;
    }
    return true;
}

const char* ProgramOfFace(std::string_view face) {
    return face == "window" ? "razidoziv" : "razidoziv-cli";
}

QJsonArray LineNumbers(const RecordClear& clear, const std::vector<RecordEvent>& lines) {
    QJsonArray numbers;
    // Gives one or two numbers, the starting line before the outcome; a side that is absent is
    // left out.
    if (clear.starting != RecordClear::None) {
        numbers.append(static_cast<qint64>(lines[clear.starting].line));
    }
    if (clear.HasOutcome()) numbers.append(static_cast<qint64>(lines[clear.outcome].line));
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
QJsonObject ClearObject(const RecordClear& clear, const std::vector<RecordEvent>& lines,
                        const std::vector<JournalClearEntry>& journal,
                        const std::vector<std::string>& programs) {
    // What identifies the clear (station, serial, port, adapter) is read from its first line;
    // check, reason, detail and the log entry come from the outcome line.
    const RecordEvent& first = FirstLineOf(clear, lines);
    const RecordEvent* starting =
        clear.starting == RecordClear::None ? nullptr : &lines[clear.starting];
    const RecordEvent* outcome = clear.HasOutcome() ? &lines[clear.outcome] : nullptr;
    const RecordClear::Outcome result = OutcomeOf(clear, lines);
    const auto column = [&first](int c) { return Utf8(first.Column(c)); };

    QJsonObject object;
    object[QStringLiteral("certificate")] = result == RecordClear::Outcome::Cleared;
    object[QStringLiteral("page")] = QJsonValue();
    object[QStringLiteral("clear")] = column(ColumnClear);
    object[QStringLiteral("outcome")] = Utf8(OutcomeName(result));
    object[QStringLiteral("check")] =
        outcome == nullptr ? QString() : Utf8(outcome->Column(ColumnCheck));
    object[QStringLiteral("reason")] =
        outcome == nullptr ? QString() : Utf8(outcome->Column(ColumnReason));
    object[QStringLiteral("detail")] =
        outcome == nullptr ? QString() : Utf8(outcome->Column(ColumnDetail));
    object[QStringLiteral("station")] = column(ColumnMachine);
    object[QStringLiteral("operator")] = column(ColumnUser);
    AddTime(object, QStringLiteral("started"), starting);
    AddTime(object, QStringLiteral("ended"), outcome);
    const std::optional<std::int64_t> took = DurationMs(clear, lines);
    object[QStringLiteral("duration_ms")] =
        took ? QJsonValue(static_cast<qint64>(*took)) : QJsonValue();
    object[QStringLiteral("maker")] = QStringLiteral("TELQUIN");
    object[QStringLiteral("model")] = QStringLiteral("MARLOK-F");
    // Serial, version and customer content lose their formula guard here; the remaining columns go
    // out as the record holds them.
    object[QStringLiteral("serial")] = Utf8(WithoutFormulaGuard(first.Column(ColumnSerial)));
    object[QStringLiteral("version")] = Utf8(WithoutFormulaGuard(first.Column(ColumnVersion)));
    object[QStringLiteral("register")] = QStringLiteral("customer register");
    object[QStringLiteral("content_before")] =
        Utf8(WithoutFormulaGuard(first.Column(ColumnCustomer)));
    object[QStringLiteral("content_before_hex")] = column(ColumnCustomerHex);
    object[QStringLiteral("method")] = QStringLiteral("overwrite with asterisks");
    object[QStringLiteral("program")] =
        QString::fromLatin1(ProgramOfFace(first.Column(ColumnFace)));
    object[QStringLiteral("face")] = column(ColumnFace);
    object[QStringLiteral("port")] = column(ColumnPort);
    object[QStringLiteral("device")] = column(ColumnDevice);
    object[QStringLiteral("line_setting")] = column(ColumnLineSetting);
    object[QStringLiteral("adapter_link")] = column(ColumnAdapterLink);
    object[QStringLiteral("adapter_usb")] = column(ColumnAdapterUsb);
    object[QStringLiteral("adapter_product")] = column(ColumnAdapterProduct);
    object[QStringLiteral("adapter_serial")] = column(ColumnAdapterSerial);
    // Only the outcome line is looked up in the log, so a clear that has none gets null for both
    // journal fields.
    const JournalClearEntry* witness =
        outcome == nullptr ? nullptr : WitnessOf(*outcome, journal, programs);
    object[QStringLiteral("journal_cursor")] =
        TextOrNull(witness == nullptr ? nullptr : &witness->cursor);
    object[QStringLiteral("journal_boot_id")] =
        TextOrNull(witness == nullptr ? nullptr : &witness->bootId);
    object[QStringLiteral("record")] =
        first.scope == RecordScope::Machine ? QStringLiteral("machine") : QStringLiteral("own");
    object[QStringLiteral("file")] = Utf8(*first.file);
    object[QStringLiteral("lines")] = LineNumbers(clear, lines);
    return object;
}

}  // namespace

std::string WithoutFormulaGuard(std::string_view field) {
    // The quote goes only if a formula character follows it: "'=1+1" becomes "=1+1", while "'abc"
    // and a lone "'" stay as they are.
    if (field.size() >= 2 && field.front() == '\'' &&
        std::string_view("=+-@\t\r").find(field[1]) != std::string_view::npos) {
        field.remove_prefix(1);
    }
    return std::string(field);
}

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

const JournalClearEntry* WitnessOf(const RecordEvent& line,
                                   const std::vector<JournalClearEntry>& journal,
                                   const std::vector<std::string>& programs) {
    // A line with a clear id is matched by it; one without is matched by time and machine.
    const std::string_view id = line.Column(ColumnClear);
    for (const JournalClearEntry& entry : journal) {
        if (!FieldIs(entry, "RAZIDOZIV_EVENT", line.Column(ColumnEvent))) continue;
        const bool same = id.empty()
                              ? FieldIs(entry, "RAZIDOZIV_TIME", line.Column(ColumnTime)) &&
                                    FieldIs(entry, "RAZIDOZIV_MACHINE", line.Column(ColumnMachine))
                              : FieldIs(entry, "RAZIDOZIV_CLEAR_ID", id);
        // The key alone is not enough: the sender must fit and every column must agree, so an
        // entry that differs from the line in one value is no witness. The first match in the
        // log's order wins, and the pointer lives as long as journal.
        if (same && SentByTheTool(entry, programs) && EveryColumnEqual(line, entry)) return &entry;
    }
    return nullptr;
}

// The summary comes first, when there is more than one clear or a clear without a
// certificate, so that every clear found is named somewhere; then one page per clear cleared.
CertificateSet MakeCertificates(const std::vector<RecordEvent>& lines,
                                const std::vector<RecordClear>& clears,
                                const std::vector<JournalClearEntry>& journal,
                                const CertificateRequest& request) {
    CertificateSet set;
    std::vector<QJsonObject> found;
    // Both counters run parallel to request.serials; a serial with no clear keeps 0 and still gets
    // its row in the summary.
    std::vector<int> certificatesOf(request.serials.size(), 0);
    std::vector<int> clearsOf(request.serials.size(), 0);
    for (const RecordClear& clear : clears) {
        const RecordEvent& first = FirstLineOf(clear, lines);
        // A clear is judged by the time of its first line, not of its end; one exactly at the
        // limit is kept.
        if (request.sinceMs && first.timeMs < *request.sinceMs) continue;
        // The guard is taken off before comparing, so request.serials must hold plain serial
        // numbers.
        const std::string serial = WithoutFormulaGuard(first.Column(ColumnSerial));
        const auto named = std::find(request.serials.begin(), request.serials.end(), serial);
        if (named == request.serials.end()) continue;
        const auto index = static_cast<std::size_t>(named - request.serials.begin());
        found.push_back(ClearObject(clear, lines, journal, request.programs));
        ++clearsOf[index];
        // Counting and page numbering both read this flag from the object, so the number of
        // certificates and of numbered pages cannot drift apart.
        if (found.back()[QStringLiteral("certificate")].toBool()) {
            ++certificatesOf[index];
            ++set.certificates;
        }
    }
    // One cleared clear needs no summary (1 > 1 is false twice); one failed clear does (1 > 0), as
    // do two clears of any kind. With nothing found there is none, and pages ends at 0.
    const bool summary = found.size() > 1 || static_cast<int>(found.size()) > set.certificates;
    // The summary's rows: each clear found, and each named module without one.
    const auto rows = static_cast<int>(
        found.size() + static_cast<std::size_t>(std::count(clearsOf.begin(), clearsOf.end(), 0)));
    // Rounds up to whole pages: if a page held 20 rows, 41 rows would take (41 + 19) / 20 = 3
    // pages, and the first certificate would be page 4.
    int page = summary ? std::max(1, (rows + SummaryRowsPerPage - 1) / SummaryRowsPerPage) : 0;
    QJsonArray clearArray;
    for (QJsonObject& object : found) {
        if (object[QStringLiteral("certificate")].toBool()) {
            // The page goes up before it is stored, so certificates follow directly on the
            // summary. A clear without a certificate keeps null and uses up no number.
            object[QStringLiteral("page")] = ++page;
        }
        clearArray.append(object);
    }
    set.pages = page;

    QJsonArray serials;
    // A request without serials is never certified; otherwise a single serial with no certificate
    // turns this false for good.
    set.everySerialCertified = !request.serials.empty();
    for (std::size_t i = 0; i < request.serials.size(); ++i) {
        serials.append(QJsonObject{{QStringLiteral("serial"), Utf8(request.serials[i])},
                                   {QStringLiteral("clears"), clearsOf[i]},
                                   {QStringLiteral("certificates"), certificatesOf[i]}});
        set.everySerialCertified = set.everySerialCertified && certificatesOf[i] > 0;
    }

    QJsonObject& document = set.document;
    document[QStringLiteral("language")] = Utf8(LanguageNames[LanguageRow(request.language)]);
    document[QStringLiteral("organisation")] = Utf8(request.organisation);
    document[QStringLiteral("issued_utc")] = Utf8(UtcText(request.issuedMs));
    document[QStringLiteral("issued_local")] = Utf8(LocalText(request.issuedMs));
    document[QStringLiteral("issued_by")] = Utf8(request.program + " " + request.version);
    document[QStringLiteral("output")] = Utf8(request.output);
    document[QStringLiteral("summary")] = summary;
    document[QStringLiteral("pages")] = set.pages;
    document[QStringLiteral("serials")] = serials;
    document[QStringLiteral("clears")] = clearArray;
    return set;
}

}  // namespace razidoziv::cli
