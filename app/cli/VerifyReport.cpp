// record --verify's findings printed. Columns are named as the record's header names them; the
// values of a changed line are shown from both sides, on one line each (a line break shown as
// \n), so that the operator sees what was altered.
#include "VerifyReport.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QString>
#include <cstdio>
#include <string_view>

#include "JsonWords.h"
#include "RecordReport.h"
#include "TextMarks.h"
#include "Translation.h"

namespace razidoziv::cli {
namespace {

// UTF-8, in the language asked for. {NAME} marks stand for values.
struct VerifyWords {
    // English fills these fields by position, so the two orders must stay the same: every field is
    // a const char*, and a swapped pair would compile and print the wrong words.
    const char* added;
    const char* changed;
    const char* removed;
    const char* forged;
    const char* noEntry;
    const char* differs;  // {COLUMNS}
    const char* noLine;
    const char* notTheProgram;  // {EXPECTED}
    const char* notTheUser;     // {USER} {UID}
    const char* notTheService;  // {SERVICE} {EXPECTED} {USER}
    const char* programUnknown;
    const char* record;
    const char* journal;
    const char* sender;          // {PID} {COMM} {EXE} {UID}
    const char* entry;           // {CURSOR} {BOOT}
    const char* matches;         // {LINES}
    const char* differ;          // {LINES} {ENTRIES} {MATCHED} {ADDED} {CHANGED} {REMOVED} {FORGED}
    const char* unreadable;      // {N}
    const char* journalNotRead;  // {ERROR}
    const char* sendersUnknown;
    const char* recordChanged;
};

// QT_TRANSLATE_NOOP leaves the text as it is and marks it for Qt's translation tools. Its context
// must be the one WordsOf passes, "VerifyReport", and a translation has to keep the {NAME} marks,
// since Replaced looks for them by their exact text.
constexpr VerifyWords English = {
    QT_TRANSLATE_NOOP("VerifyReport", "added"),
    QT_TRANSLATE_NOOP("VerifyReport", "changed"),
    QT_TRANSLATE_NOOP("VerifyReport", "removed"),
    QT_TRANSLATE_NOOP("VerifyReport", "forged"),
    QT_TRANSLATE_NOOP(
        "VerifyReport",
        "no entry in the journal (added to the record, or written while no journal ran)"),
    QT_TRANSLATE_NOOP("VerifyReport", "differs from its journal entry in: {COLUMNS}"),
    QT_TRANSLATE_NOOP("VerifyReport", "no line in the record (removed from it)"),
    QT_TRANSLATE_NOOP("VerifyReport",
                      "not sent by the tool's programs (expected {EXPECTED}) (forged)"),
    QT_TRANSLATE_NOOP("VerifyReport",
                      "names the user {USER}, but journald saw user {UID} send it (forged)"),
    QT_TRANSLATE_NOOP("VerifyReport",
                      "not sent by the service {SERVICE}, which clears on this machine (expected "
                      "{EXPECTED} as user {USER}) (forged)"),
    QT_TRANSLATE_NOOP(
        "VerifyReport",
        "journald did not record which program sent it (the sender had ended): not counted as "
        "razidoziv's (forged)"),
    QT_TRANSLATE_NOOP("VerifyReport", "record"),
    QT_TRANSLATE_NOOP("VerifyReport", "journal"),
    QT_TRANSLATE_NOOP("VerifyReport", "sent by pid {PID} ({COMM}, {EXE}), uid {UID}"),
    QT_TRANSLATE_NOOP("VerifyReport", "entry {CURSOR}, boot {BOOT}"),
    QT_TRANSLATE_NOOP("VerifyReport",
                      "The record matches the journal: {LINES} lines, each with its entry."),
    QT_TRANSLATE_NOOP(
        "VerifyReport",
        "The record does not match the journal: {LINES} lines, {ENTRIES} entries of the programs, "
        "{MATCHED} matching; {ADDED} added, {CHANGED} changed, {REMOVED} removed, {FORGED} "
        "forged."),
    QT_TRANSLATE_NOOP("VerifyReport", "{N} lines of the record could not be read."),
    QT_TRANSLATE_NOOP("VerifyReport",
                      "the journal could not be read ({ERROR}); nothing was verified"),
    QT_TRANSLATE_NOOP(
        "VerifyReport",
        "this system's log does not record which program wrote an event: an event another program "
        "wrote under the programs' source cannot be told from theirs"),
    QT_TRANSLATE_NOOP("VerifyReport",
                      "a record changed while it was being verified (rewritten meanwhile); nothing "
                      "was verified")};

// The table is built at the first call and lives until the program ends, so the printers can hold
// the reference for the whole of a report.
const VerifyWords& WordsOf(int language) {
    static const TranslatedWords<VerifyWords> words(English, "VerifyReport");
    return words[language];
}

// A value on one line: control characters escaped.
std::string OneLine(std::string_view field) {
    std::string out;
    AppendOneLine(out, field);
    return out;
}

// A field the entry lacks and a field it holds empty both come back as an empty string; where the
// two must be told apart, EntryValue is used.
std::string FieldOf(const JournalClearEntry& entry, const char* name) {
    const auto found = entry.fields.find(name);
    return found == entry.fields.end() ? std::string() : found->second;
}

// An empty value becomes ?, so that a sentence has no gap where a value was expected: a sender
// without an exe reads "sent by pid 812 (name, ?), uid 1000".
std::string Known(const std::string& value) {
    return value.empty() ? "?" : OneLine(value);
}

// What the entry says of itself: its time, event and module.
std::string EntrySummary(const JournalClearEntry& entry) {
    return OneLine(FieldOf(entry, ColumnRow(ColumnTime).field)) + "  " +
           OneLine(FieldOf(entry, ColumnRow(ColumnEvent).field)) + "  " +
           OneLine(FieldOf(entry, ColumnRow(ColumnSerial).field));
}

// The same three columns in the same order as EntrySummary, so that findings about lines and
// findings about entries read alike.
std::string LineSummary(const RecordEvent& line) {
    return OneLine(line.Column(ColumnTime)) + "  " + OneLine(line.Column(ColumnEvent)) + "  " +
           OneLine(line.Column(ColumnSerial));
}

std::string EntryPlace(const JournalClearEntry& entry, const VerifyWords& words) {
    return Replaced(Replaced(words.entry, "{CURSOR}", Known(entry.cursor)), "{BOOT}",
                    Known(entry.bootId));
}

// The pid is looked up among the entry's fields, under the name journald gives it, while comm, exe
// and uid are members of the entry. What is missing is shown as ? by Known.
std::string Sender(const JournalClearEntry& entry, const VerifyWords& words) {
    std::string text = Replaced(words.sender, "{PID}", Known(FieldOf(entry, "_PID")));
    text = Replaced(text, "{COMM}", Known(entry.comm));
    text = Replaced(text, "{EXE}", Known(entry.exe));
    return Replaced(text, "{UID}", Known(entry.uid));
}

// Joins the programs with commas: two of them give "a, b". An empty list gives ?, because the
// result stands inside a sentence that says what was expected.
std::string ExpectedPrograms(const SenderVerdict& sender) {
    std::string list;
    for (const std::string& program : sender.expected) {
        if (!list.empty()) list += ", ";
        list += OneLine(program);
    }
    return list.empty() ? "?" : list;
}

// Each number is used as an index into RecordColumnNames without a check, so the columns must be
// valid ones of the record.
std::string ColumnList(const std::vector<int>& columns) {
    std::string list;
    for (const int column : columns) {
        if (!list.empty()) list += ", ";
        list += RecordColumnNames[column];
    }
    return list;
}

// A column's value in the line, or nothing where the line has no such column.
QJsonValue LineValue(const RecordEvent& line, int column) {
    // A line with fewer columns gives null, not an empty string: a line of 5 columns has values
    // for 0 to 4, and column 5 is null. ShownValue and the JSON report both keep that difference.
    if (column >= line.columns) return QJsonValue();
    const std::string_view value = line.Column(column);
    // The length is passed because a string_view need not end in a null byte.
    return QString::fromUtf8(value.data(), static_cast<qsizetype>(value.size()));
}

// Null where ColumnOfEntry has no value to give for the column, the counterpart of LineValue for
// the journal's side.
QJsonValue EntryValue(const JournalClearEntry& entry, int column) {
    std::string value;
    if (!ColumnOfEntry(entry, column, value)) return QJsonValue();
    return QString::fromStdString(value);
}

// The quotes tell three cases apart: an absent value is a bare -, an empty one is "", and a value
// that is itself a dash is "-" within quotes.
std::string ShownValue(const QJsonValue& value) {
    return value.isNull() ? "-" : "\"" + OneLine(value.toString().toStdString()) + "\"";
}

// Appends one finding as text, and takes its form from the pointers: with a line it is reported at
// file:line, without one as an entry of the journal. At least one of the two must be set, and a
// finding with a line that is not Added needs both.
void AppendFinding(std::string& out, const VerificationFinding& finding, const VerifyWords& words) {
    // Indexed by finding.kind, so the order must be that of VerificationFinding::Kind; FindingWord
    // relies on the same numbering for the JSON words.
    const char* kinds[] = {words.added, words.changed, words.removed, words.forged};
    const std::string kind = kinds[finding.kind];
    if (finding.line != nullptr) {
        const RecordEvent& line = *finding.line;
        out += *line.file + ":" + std::to_string(line.line) + ": " + kind + ": " +
               LineSummary(line) + ": ";
        // An added line has no entry to compare with, so it is finished here, before the code
        // below reads finding.entry.
        if (finding.kind == VerificationFinding::Added) {
            out += std::string(words.noEntry) + "\n";
            return;
        }
        out += Replaced(words.differs, "{COLUMNS}", ColumnList(finding.columns)) + "\n";
        // One row for each differing column, the record's value first: a user changed from bob to
        // eve in the record reads record "eve", journal "bob" after the column's name.
        for (const int column : finding.columns) {
            out += std::string("    ") + RecordColumnNames[column] + ": " + words.record + " " +
                   ShownValue(LineValue(line, column)) + ", " + words.journal + " " +
                   ShownValue(EntryValue(*finding.entry, column)) + "\n";
        }
        out += "    " + EntryPlace(*finding.entry, words) + "\n";
        return;
    }
    // Without a line, the entry is all there is to describe the finding, so it is read without a
    // check.
    const JournalClearEntry& entry = *finding.entry;
    out += std::string(words.journal) + ": " + kind + ": " + EntrySummary(entry) + ": ";
    // Removed is decided before the refusals, which explain forged entries alone. A refusal not
    // named in a branch of its own ends in the last one, which lists the expected programs.
    if (finding.kind == VerificationFinding::Removed) {
        out += words.noLine;
    } else if (finding.sender.refusal == SenderVerdict::ProgramUnknown) {
        out += words.programUnknown;
    } else if (finding.sender.refusal == SenderVerdict::NotTheUser) {
        out += Replaced(Replaced(words.notTheUser, "{USER}",
                                 Known(FieldOf(entry, ColumnRow(ColumnUser).field))),
                        "{UID}", Known(entry.uid));
    } else if (finding.sender.refusal == SenderVerdict::NotTheService) {
        out += Replaced(Replaced(Replaced(words.notTheService, "{SERVICE}", ServiceProgram),
                                 "{EXPECTED}", ExpectedPrograms(finding.sender)),
                        "{USER}", ServiceUser);
    } else {
        out += Replaced(words.notTheProgram, "{EXPECTED}", ExpectedPrograms(finding.sender));
    }
    out += "\n    ";
    // The sender is what a forged entry is judged by, so it is shown for that kind and left out
    // for a removed one, which gets its cursor and boot alone.
    if (finding.kind == VerificationFinding::Forged) out += Sender(entry, words) + "; ";
    out += EntryPlace(entry, words) + "\n";
}

// An event as the words' table spells it; null where there is none.
QJsonValue EventWord(std::string_view event) {
    // An event the table does not know becomes null in the JSON, so a reader of the report meets
    // just the table's words there. The text report shows such an event as it was written, through
    // OneLine.
    const char* word = WordOf(WordKind::Event, event);
    return word == nullptr ? QJsonValue() : QJsonValue(QString::fromLatin1(word));
}

QString FindingWord(VerificationFinding::Kind kind) {
    return QString::fromLatin1(WordAt(WordKind::Finding, static_cast<std::size_t>(kind)));
}

// The pid and uid stay strings: a missing one is then an empty string, where a number would have
// to be 0, which is root's uid. No ? is put in here, unlike in the text report.
QJsonObject EntryJson(const JournalClearEntry& entry) {
    QJsonObject object;
    object[QStringLiteral("cursor")] = QString::fromStdString(entry.cursor);
    object[QStringLiteral("boot_id")] = QString::fromStdString(entry.bootId);
    // QJsonValue takes signed 64-bit integers and has no constructor for unsigned ones, hence the
    // cast here and at the counts below.
    object[QStringLiteral("realtime_us")] = static_cast<qint64>(entry.realtimeUs);
    object[QStringLiteral("pid")] = QString::fromStdString(FieldOf(entry, "_PID"));
    object[QStringLiteral("uid")] = QString::fromStdString(entry.uid);
    object[QStringLiteral("comm")] = QString::fromStdString(entry.comm);
    object[QStringLiteral("exe")] = QString::fromStdString(entry.exe);
    object[QStringLiteral("time")] =
        QString::fromStdString(FieldOf(entry, ColumnRow(ColumnTime).field));
    object[QStringLiteral("event")] = EventWord(FieldOf(entry, ColumnRow(ColumnEvent).field));
    object[QStringLiteral("serial")] =
        QString::fromStdString(FieldOf(entry, ColumnRow(ColumnSerial).field));
    return object;
}

// Keys that do not apply to a finding are left out, not set to null: the line's keys need a line,
// columns a changed finding, why and expected a forged one, and entry an entry. Null is kept for a
// value that is missing under a key that does apply.
QJsonObject FindingJson(const VerificationFinding& finding) {
    QJsonObject object;
    object[QStringLiteral("kind")] = FindingWord(finding.kind);
    if (finding.line != nullptr) {
        object[QStringLiteral("file")] = QString::fromStdString(*finding.line->file);
        object[QStringLiteral("line_number")] = static_cast<qint64>(finding.line->line);
        object[QStringLiteral("time")] = LineValue(*finding.line, ColumnTime);
        object[QStringLiteral("event")] = EventWord(finding.line->Column(ColumnEvent));
        object[QStringLiteral("serial")] = LineValue(*finding.line, ColumnSerial);
    }
    // A changed finding must carry both its line and its entry, as both are read here for every
    // column.
    if (finding.kind == VerificationFinding::Changed) {
        QJsonArray columns;
        for (const int column : finding.columns) {
            QJsonObject differing;
            differing[QStringLiteral("column")] = QString::fromLatin1(RecordColumnNames[column]);
            differing[QStringLiteral("record_value")] = LineValue(*finding.line, column);
            differing[QStringLiteral("journal_value")] = EntryValue(*finding.entry, column);
            columns.append(differing);
        }
        object[QStringLiteral("columns")] = columns;
    }
    if (finding.kind == VerificationFinding::Forged) {
        object[QStringLiteral("why")] = QString::fromLatin1(RefusalWord(finding.sender));
        QJsonArray expected;
        for (const std::string& program : finding.sender.expected)
            expected.append(QString::fromStdString(program));
        object[QStringLiteral("expected")] = expected;
    }
    if (finding.entry != nullptr) object[QStringLiteral("entry")] = EntryJson(*finding.entry);
    return object;
}

// The comparison adds 1 or 0. Each call walks all the findings, and a report calls it once for
// each of the four kinds.
std::size_t CountOf(const RecordVerification& verification, VerificationFinding::Kind kind) {
    std::size_t count = 0;
    for (const VerificationFinding& finding : verification.findings) count += finding.kind == kind;
    return count;
}

}  // namespace

void PrintVerifyText(const VerifyReport& report, int language) {
    const VerifyWords& words = WordsOf(language);
    const RecordVerification& verification = *report.verification;
    std::string out;
    for (const VerificationFinding& finding : verification.findings) {
        AppendFinding(out, finding, words);
        // At 65536 bytes or more the text is written out and the buffer emptied, so a long list of
        // findings is held one portion at a time; the last write below takes what remains.
        if (out.size() >= (1 << 16)) {
            std::fwrite(out.data(), 1, out.size(), stdout);
            out.clear();
        }
    }
    if (report.unreadable > 0)
        out += Replaced(words.unreadable, "{N}", std::to_string(report.unreadable)) + "\n";
    // Unreadable lines alone are enough for a mismatch: with no findings and 2 such lines, the
    // summary says the record does not match, with 0 for each kind. RunRecordVerify's exit status
    // and the JSON's matches use the same condition, so the three must change together.
    if (verification.findings.empty() && report.unreadable == 0) {
        out += Replaced(words.matches, "{LINES}", std::to_string(verification.lines)) + "\n";
    } else {
        std::string summary = words.differ;
        summary = Replaced(summary, "{LINES}", std::to_string(verification.lines));
        summary = Replaced(summary, "{ENTRIES}", std::to_string(verification.entries));
        summary = Replaced(summary, "{MATCHED}", std::to_string(verification.matched));
        summary = Replaced(summary, "{ADDED}",
                           std::to_string(CountOf(verification, VerificationFinding::Added)));
        summary = Replaced(summary, "{CHANGED}",
                           std::to_string(CountOf(verification, VerificationFinding::Changed)));
        summary = Replaced(summary, "{REMOVED}",
                           std::to_string(CountOf(verification, VerificationFinding::Removed)));
        summary = Replaced(summary, "{FORGED}",
                           std::to_string(CountOf(verification, VerificationFinding::Forged)));
        out += summary + "\n";
    }
    std::fwrite(out.data(), 1, out.size(), stdout);
}

// Prints the whole report as one line of JSON: first the object with an empty findings array, cut
// open inside the brackets, then the findings, then the rest of the object.
void PrintVerifyJson(const VerifyReport& report) {
    const RecordVerification& verification = *report.verification;
    const JsonSchema& schema = SchemaOf(Document::Verify);
    QJsonObject object;
    object[QStringLiteral("schema")] = QString::fromLatin1(schema.name);
    object[QStringLiteral("schema_version")] = schema.version;
    QJsonArray records;
    for (const std::string& record : report.records) records.append(QString::fromStdString(record));
    object[QStringLiteral("records")] = records;
    // Null when no journal directory was named in the options.
    object[QStringLiteral("journal")] =
        report.journal.empty() ? QJsonValue() : QJsonValue(QString::fromStdString(report.journal));
    object[QStringLiteral("sender_known")] = report.senderKnown;
    object[QStringLiteral("matches")] = verification.findings.empty() && report.unreadable == 0;
    object[QStringLiteral("line_count")] = static_cast<qint64>(verification.lines);
    object[QStringLiteral("entry_count")] = static_cast<qint64>(verification.entries);
    object[QStringLiteral("matched")] = static_cast<qint64>(verification.matched);
    object[QStringLiteral("unreadable")] = static_cast<qint64>(report.unreadable);
    for (const auto kind : {VerificationFinding::Added, VerificationFinding::Changed,
                            VerificationFinding::Removed, VerificationFinding::Forged}) {
        // The count's key is the very word that each finding of that kind has under kind, so a
        // reader can go from one to the other.
        object[FindingWord(kind)] = static_cast<qint64>(CountOf(verification, kind));
    }
    // The findings are written one by one where the object has its empty array, so that a
    // record of many differences is never held as JSON whole: the same bytes as the document
    // holding them all. Keys and strings are escaped, so the empty array's text is only there.
    object[QStringLiteral("findings")] = QJsonArray();
    // QJsonObject writes its keys sorted, so findings stands in the middle, before journal and
    // line_count, and text has to follow the array too. The search below depends on the compact
    // form, which puts no space after the colon.
    const QByteArray json = QJsonDocument(object).toJson(QJsonDocument::Compact);
    const QByteArray empty = QByteArrayLiteral("\"findings\":[]");
    const qsizetype at = json.indexOf(empty);
    // The index of the closing bracket: the searched text is 13 bytes long, so if it starts at 40,
    // open is 52. The first write then ends with the opening bracket at 51, and the last one
    // starts with the closing bracket.
    const qsizetype open = at + empty.size() - 1;
    std::fwrite(json.constData(), 1, static_cast<std::size_t>(open), stdout);
    bool first = true;
    for (const VerificationFinding& finding : verification.findings) {
        // The comma goes before every finding but the first, so none trails at the end, and
        // without findings the array stays [].
        if (!first) std::fputc(',', stdout);
        first = false;
        // Each finding is a document of its own, built and dropped in turn. The compact form adds
        // no newline, so the one written at the end is the report's only line break.
        const QByteArray one = QJsonDocument(FindingJson(finding)).toJson(QJsonDocument::Compact);
        std::fwrite(one.constData(), 1, static_cast<std::size_t>(one.size()), stdout);
    }
    std::fwrite(json.constData() + open, 1, static_cast<std::size_t>(json.size() - open), stdout);
    std::fputc('\n', stdout);
}

// Goes to standard error, which keeps standard output for the report itself; none follows this
// message, as RunRecordVerify then returns ExitNotVerified.
void PrintJournalNotRead(const std::string& error, int language) {
    const VerifyWords& words = WordsOf(language);
    std::fprintf(stderr, "razidoziv-cli: %s\n",
                 Replaced(words.journalNotRead, "{ERROR}", error).c_str());
}

// Said when StreamedVerification's Finish fails after the second reading of the lines; no report
// is printed then.
void PrintRecordChanged(int language) {
    std::fprintf(stderr, "razidoziv-cli: %s\n", WordsOf(language).recordChanged);
}

// A warning, not an end: the report still follows, and its JSON form repeats the fact as
// sender_known false.
void PrintSendersUnknown(int language) {
    std::fprintf(stderr, "razidoziv-cli: %s\n", WordsOf(language).sendersUnknown);
}

}  // namespace razidoziv::cli
