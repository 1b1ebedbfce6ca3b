// Every JSON document of razidoziv-cli: its schema, the words of its values taken from the one
// table of each kind, and its keys listed in docs/json.md, whose tables are the code's.
#include <gtest/gtest.h>

#include <QByteArray>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <fstream>
#include <functional>
#include <map>
#include <ostream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "Certificate.h"
#include "ClearRecord.h"
#include "CliFixture.h"
#include "FileText.h"
#include "JsonWords.h"
#include "Reports.h"

namespace razidoziv::test {
namespace {

using cli::Document;
using cli::JsonSchema;
using cli::JsonWord;
using cli::SchemaOf;
using cli::WordKind;
using cli::WordTable;

// Reads in binary, so that line ends arrive as they are stored. A file that cannot be opened gives
// an empty text and no error, so a wrong path shows up later as missing rows or as a failed check
// for an empty text.
std::string TextOf(const char* path) {
    std::ifstream file(path, std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

std::string DocText() {
    return TextOf(JSON_DOC);
}

// The lines of docs/json.md from the heading (exact line) to the next heading of its level.
std::vector<std::string> Section(const std::string& text, const std::string& heading) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    std::string line;
    bool inside = false;
    // The heading's marks with their blank: "### `outcome`" gives "### ". With the blank kept,
    // neither "#### " nor "## " ends such a section. So "## Value words" keeps the "### " headings
    // below it, and the last "### " section of a chapter runs on into the next chapter, where a
    // table would be read as part of it.
    const std::string level = heading.substr(0, heading.find(' ') + 1);
    while (std::getline(in, line)) {
        // The order of these three tests matters: the heading itself begins with level, so inside
        // may turn true only after the end test and the push, or the section would end at its own
        // heading or contain it. A heading that is not found gives no lines.
        if (inside && line.rfind(level, 0) == 0) break;
        if (inside) lines.push_back(line);
        if (line == heading) inside = true;
    }
    return lines;
}

// A table's rows, each cell trimmed and with its backquotes taken away; the head and its rule
// are not rows.
std::vector<std::vector<std::string>> Rows(const std::vector<std::string>& lines) {
    std::vector<std::vector<std::string>> rows;
    bool head = true;
    for (const std::string& line : lines) {
        // A line outside a table ends the current one, so that the next table in the same section
        // has its own head skipped.
        if (line.rfind("|", 0) != 0) {
            head = true;
            continue;
        }
        if (head) {
            // Stays true through the head and turns false on the rule, whose own line is skipped
            // as well. The rule must begin with "|---"; written with a blank after the bar it
            // would not be seen, and the table would give no rows.
            head = line.rfind("|---", 0) != 0;
            continue;
        }
        std::vector<std::string> cells;
        // Walks from one " |" to the next, starting behind the first bar. For "| a | b |" the
        // first end is 3 and the cell " a"; then at is 5, the end 7 and the cell " b", and at 9
        // the line is used up. In "| a | |" the second cell is empty, as its one blank already
        // belongs to the " |" that ends it.
        std::size_t at = 1;
        while (at < line.size()) {
            const std::size_t end = line.find(" |", at);
            // Text with no closing " |" behind it is dropped, so a row's last cell needs its bar.
            if (end == std::string::npos) break;
            std::string cell = line.substr(at, end - at);
            cell = std::regex_replace(cell, std::regex("^ +| +$"), "");
            // Just the outermost pair goes: a cell of two quoted words keeps the backquotes
            // between them. The size test keeps a lone backquote from counting as both ends.
            if (cell.size() >= 2 && cell.front() == '`' && cell.back() == '`') {
                cell = cell.substr(1, cell.size() - 2);
            }
            cells.push_back(cell);
            at = end + 2;
        }
        rows.push_back(cells);
    }
    return rows;
}

std::vector<WordTable> CodeTables() {
    std::size_t count = 0;
    const WordTable* tables = cli::WordTables(count);
    // The call above sets count, which gives the end of the range copied here.
    return {tables, tables + count};
}

std::vector<std::vector<std::string>> CodeRows(const WordTable& table) {
    std::vector<std::vector<std::string>> rows;
    for (std::size_t i = 0; i < table.count; ++i) {
        const JsonWord& word = table.words[i];
        // In the order of the document's columns: the JSON word, the record's spelling, the
        // meaning. A word without a spelling of the record has an empty cell there, and its null
        // must not reach std::string.
        rows.push_back({word.word, word.record == nullptr ? "" : word.record, word.meaning});
    }
    return rows;
}

// The headings of the value words' tables, in order.
std::vector<std::string> DocWordHeadings(const std::string& text) {
    std::vector<std::string> keys;
    for (const std::string& line : Section(text, "## Value words")) {
        // Five characters stand before the key and one backquote behind it, hence size - 6: "###
        // `outcome`" has 13 characters, and the 7 from position 5 are the key. Anything behind the
        // closing backquote would spoil the key.
        if (line.rfind("### `", 0) == 0) keys.push_back(line.substr(5, line.size() - 6));
    }
    return keys;
}

// Compares in both directions. The code's tables look up their sections, so a missing heading
// shows as a table without rows; then the headings are compared as a list, which catches a
// documented table the code no longer has, and a different order.
TEST(JsonWordsDocTest, ListsEveryTableOfWordsAsTheCodeHasIt) {
    const std::string text = DocText();
    // Ends the test when the document could not be read, instead of failing once for each table.
    ASSERT_FALSE(text.empty()) << JSON_DOC;
    std::vector<std::string> keys;
    for (const WordTable& table : CodeTables()) {
        keys.push_back(table.key);
        const std::vector<std::string> section =
            Section(text, std::string("### `") + table.key + "`");
        EXPECT_EQ(Rows(section), CodeRows(table)) << "the table of " << table.key;
    }
    EXPECT_EQ(DocWordHeadings(text), keys);
}

// The manual page's JSON VALUE WORDS: each key in bold after .TP, then its words on one line.
TEST(JsonWordsDocTest, TheManualPageListsEveryTableOfWords) {
    std::istringstream in(TextOf(MAN_PAGE));
    std::vector<std::vector<std::string>> listed;
    std::string line;
    std::string before;
    bool inside = false;
    while (std::getline(in, line)) {
        // Set anew at each .SH line, so the next section's heading also ends the listing.
        if (line.rfind(".SH ", 0) == 0) inside = line == ".SH JSON VALUE WORDS";
        const bool key = inside && before == ".TP" && line.rfind(".B ", 0) == 0;
        // Must come before the continue, or a .TP line would not be remembered when the .B line
        // after it is looked at.
        before = line;
        if (!key) continue;
        std::vector<std::string> entry{line.substr(3)};
        std::string words;
        // Takes the line after the key out of the main loop. Words carried on to a second line
        // would be missed, and the comparison at the end would fail.
        std::getline(in, words);
        std::istringstream list(words);
        std::string word;
        // "found, not_found" gives found and not_found. Blanks in front of a word are removed, but
        // blanks behind it stay and would make the comparison fail.
        while (std::getline(list, word, ','))
            entry.push_back(std::regex_replace(word, std::regex("^ +"), ""));
        listed.push_back(entry);
    }
    std::vector<std::vector<std::string>> expected;
    for (const WordTable& table : CodeTables()) {
        // Built in the same shape as listed, the key first and then its words, so that one
        // comparison covers the keys, the words and the order of both.
        std::vector<std::string> entry{table.key};
        for (std::size_t i = 0; i < table.count; ++i) entry.push_back(table.words[i].word);
        expected.push_back(entry);
    }
    EXPECT_EQ(listed, expected);
}

TEST(JsonWordsDocTest, ListsEverySchemaAsTheCodeHasIt) {
    std::vector<std::vector<std::string>> expected;
    std::size_t count = 0;
    const JsonSchema* schemas = cli::JsonSchemas(count);
    for (std::size_t i = 0; i < count; ++i) {
        // The version is a number in the code and text in the document's cell, so it is compared
        // as text. A schema added or a version raised in the code fails here until the document's
        // row follows.
        expected.push_back(
            {schemas[i].name, std::to_string(schemas[i].version), schemas[i].command});
    }
    EXPECT_EQ(Rows(Section(DocText(), "## Schemas")), expected);
}

// Within a table each word once, in snake_case; the record's words once; schema names once.
TEST(JsonWordsDocTest, EachWordOnceAndInSnakeCase) {
    // regex_match() needs the whole word to fit: read_back passes, while Busy, read__back and a
    // word ending in an underscore do not. A digit may open a part after an underscore, but not
    // the word itself.
    const std::regex snake("[a-z][a-z0-9]*(_[a-z0-9]+)*");
    for (const WordTable& table : CodeTables()) {
        std::set<std::string> words;
        std::set<std::string> recorded;
        for (std::size_t i = 0; i < table.count; ++i) {
            const JsonWord& word = table.words[i];
            EXPECT_TRUE(std::regex_match(word.word, snake)) << table.key << ": " << word.word;
            EXPECT_TRUE(words.insert(word.word).second) << table.key << ": " << word.word;
            // More than one word may lack a spelling in the record, so nulls are left out. Among
            // the others, a spelling used twice would leave it open which JSON word it stands for.
            if (word.record != nullptr) {
                EXPECT_TRUE(recorded.insert(word.record).second)
                    << table.key << ": " << word.record;
            }
        }
    }
    std::size_t count = 0;
    const JsonSchema* schemas = cli::JsonSchemas(count);
    std::set<std::string> names;
    for (std::size_t i = 0; i < count; ++i) EXPECT_TRUE(names.insert(schemas[i].name).second);
}

// The record's own words and the JSON's, both ways, and what the record may hold unknown.
struct RecordWordCase {
    // Also the end of the test's name, where GoogleTest accepts letters, digits and underscores
    // and needs each name once in the suite.
    const char* name;
    WordKind kind;
    const char* recorded;
    const char* expected;  // nullptr: null
};

// GoogleTest finds this overload through the argument's namespace and prints the case's name with
// a failure, instead of the bytes of the struct.
void PrintTo(const RecordWordCase& c, std::ostream* os) {
    *os << c.name;
}

class RecordWordTest : public ::testing::TestWithParam<RecordWordCase> {};

TEST_P(RecordWordTest, SpellsTheRecordsWordAsTheTableDoes) {
    const RecordWordCase& c = GetParam();
    // The two spellings may differ: failed in the record is clear_failed in the JSON, while
    // starting is the same in both.
    const char* word = cli::WordOf(c.kind, c.recorded);
    if (c.expected == nullptr) {
        EXPECT_EQ(word, nullptr);
    } else {
        ASSERT_NE(word, nullptr);
        EXPECT_STREQ(word, c.expected);
    }
}

// Text that a table lacks is treated by its kind: wiped as an event and gone fishing as a reason
// come out as unknown, but gone as a state gives null. An empty check or reason gives null too, so
// that nothing recorded is kept apart from something not recognised.
INSTANTIATE_TEST_SUITE_P(
    Words, RecordWordTest,
    ::testing::Values(
        RecordWordCase{"event_failed", WordKind::Event, "failed", "clear_failed"},
        RecordWordCase{"event_not_cleared", WordKind::Event, "not cleared", "not_cleared"},
        RecordWordCase{"event_starting", WordKind::Event, "starting", "starting"},
        RecordWordCase{"event_edited", WordKind::Event, "wiped", "unknown"},
        RecordWordCase{"outcome_no_outcome", WordKind::Outcome, "no outcome", "no_outcome"},
        RecordWordCase{"outcome_failed", WordKind::Outcome, "failed", "clear_failed"},
        RecordWordCase{"check_read_back", WordKind::Check, "read back", "read_back"},
        RecordWordCase{"check_confirmed", WordKind::Check, "module confirmed", "module_confirmed"},
        RecordWordCase{"check_none", WordKind::Check, "", nullptr},
        RecordWordCase{"face_command_line", WordKind::Face, "command line", "command_line"},
        RecordWordCase{"reason_key", WordKind::Reason, "no_confirmation", "no_confirmation"},
        RecordWordCase{"reason_edited", WordKind::Reason, "gone fishing", "unknown"},
        RecordWordCase{"reason_none", WordKind::Reason, "", nullptr},
        RecordWordCase{"state_edited", WordKind::State, "gone", nullptr}),
    [](const auto& info) { return std::string(info.param.name); });

// The programs' own enums cast to the rows of their tables, so that a value added to one, or the
// two put in another order, shows here.
struct EnumWordCase {
    const char* name;
    // What the programs' own function gave for the enum value when the case was built, so the test
    // itself just compares two strings.
    const char* word;
    const char* expected;
};

void PrintTo(const EnumWordCase& c, std::ostream* os) {
    *os << c.name;
}

class EnumWordTest : public ::testing::TestWithParam<EnumWordCase> {};

TEST_P(EnumWordTest, IsTheTablesWord) {
    EXPECT_STREQ(GetParam().word, GetParam().expected);
}

VerificationFinding::Kind Forged() {
    return VerificationFinding::Forged;
}

// A verdict with its refusal set and the rest as the default constructor leaves it, as input for
// RefusalWord().
SenderVerdict Refused(SenderVerdict::Refusal refusal) {
    SenderVerdict verdict;
    verdict.refusal = refusal;
    return verdict;
}

// WordAt() takes a row number, which is why RecordScope::Operator and VerificationFinding::Forged
// are cast: if either moved within its enum and the table did not follow, another word would come
// out. A word need not repeat its enum value's name, as LineWitness::Witnessed is journal.
// SenderVerdict::Trusted has an empty word, which EXPECT_STREQ() tells from null.
INSTANTIATE_TEST_SUITE_P(
    Enums, EnumWordTest,
    ::testing::Values(
        EnumWordCase{"found", cli::OutcomeWord(cli::Outcome::Found), "found"},
        EnumWordCase{"answered_twice", cli::OutcomeWord(cli::Outcome::AnsweredTwice),
                     "answered_twice"},
        EnumWordCase{"not_cleared", cli::OutcomeWord(cli::Outcome::NotCleared), "not_cleared"},
        EnumWordCase{"not_a_terminal", cli::PassedOverReasonWord(OpenFailure::NotATerminal),
                     "not_a_terminal"},
        EnumWordCase{"access_denied", cli::PassedOverReasonWord(OpenFailure::AccessDenied),
                     "access_denied"},
        EnumWordCase{"busy", cli::PassedOverReasonWord(OpenFailure::Busy), "busy"},
        EnumWordCase{"other_failure", cli::PassedOverReasonWord(OpenFailure::Other), "other"},
        EnumWordCase{"in_use", cli::PortStateName(cli::PortState::InUse), "in_use"},
        EnumWordCase{"refused", cli::PortStateName(cli::PortState::Refused), "refused"},
        EnumWordCase{"own",
                     cli::WordAt(WordKind::Scope, static_cast<std::size_t>(RecordScope::Operator)),
                     "own"},
        EnumWordCase{"forged", cli::WordAt(WordKind::Finding, static_cast<std::size_t>(Forged())),
                     "forged"},
        EnumWordCase{"not_the_user", cli::RefusalWord(Refused(SenderVerdict::NotTheUser)),
                     "not_the_user"},
        EnumWordCase{"trusted", cli::RefusalWord(Refused(SenderVerdict::Trusted)), ""},
        EnumWordCase{"event_log", cli::CertificateWitnessName(cli::CertificateWitness::EventLog),
                     "event_log"},
        EnumWordCase{"witnessed", cli::LineWitnessName(cli::LineWitness::Witnessed), "journal"},
        EnumWordCase{"no_entry", cli::LineWitnessName(cli::LineWitness::NoEntry), "no_entry"},
        EnumWordCase{"differs", cli::LineWitnessName(cli::LineWitness::Differs), "differs"}),
    [](const auto& info) { return std::string(info.param.name); });

// The keys docs/json.md lists for the schema.
std::set<std::string> DocKeys(const std::string& schema) {
    std::set<std::string> keys;
    // The key is the first cell of a row; the other columns are not looked at. A schema without a
    // section of its own gives an empty set, and Faults() then reports every key of its document.
    for (const std::vector<std::string>& row : Rows(Section(DocText(), "### `" + schema + "`"))) {
        // A table line without a closed cell gives an empty row, on which front() would be
        // undefined.
        if (!row.empty()) keys.insert(row.front());
    }
    return keys;
}

// Compares exactly, letter case included, so Busy does not pass for busy.
bool InTable(const WordTable& table, const QString& value) {
    for (std::size_t i = 0; i < table.count; ++i) {
        if (value == QString::fromLatin1(table.words[i].word)) return true;
    }
    return false;
}

// What is wrong with the document: a key docs/json.md does not list for its schema, a value of
// a words' key that is not one of its table's words (null is none), each as "key: what".
std::vector<std::string> Faults(const QJsonObject& document, const std::set<std::string>& keys) {
    std::map<std::string, WordTable> tables;
    for (const WordTable& table : CodeTables()) tables[table.key] = table;
    std::vector<std::string> faults;
    // A std::function rather than a plain lambda, because it has to call itself by name for nested
    // values.
    std::function<void(const QJsonValue&)> walk = [&](const QJsonValue& value) {
        if (value.isArray()) {
            for (const QJsonValue& item : value.toArray()) walk(item);
            return;
        }
        if (!value.isObject()) return;
        const QJsonObject object = value.toObject();
        // QJsonObject goes through its keys sorted, not in the order of the text. Faults therefore
        // come out by key, with those of a nested object at the place of the key that holds it,
        // and expected lists must be written in that order.
        for (auto it = object.begin(); it != object.end(); ++it) {
            const std::string key = it.key().toStdString();
            if (keys.count(key) == 0) faults.push_back(key + ": not listed");
            const auto table = tables.find(key);
            // Separate from the check above, so one key can give two faults. A words' key must
            // hold a string: a number, an array or an object there is a fault, while null passes.
            if (table != tables.end() && !it.value().isNull()) {
                if (!it.value().isString() || !InTable(table->second, it.value().toString())) {
                    // QJsonDocument holds an array or an object but no bare value, so the value is
                    // wrapped in an array first. That is where the brackets in outcome: ["not
                    // cleared"] come from.
                    faults.push_back(key + ": " +
                                     QJsonDocument(QJsonArray{it.value()})
                                         .toJson(QJsonDocument::Compact)
                                         .toStdString());
                }
            }
            // Goes on below a key already found faulty, so that one run lists the nested faults
            // too.
            walk(it.value());
        }
    };
    walk(document);
    return faults;
}

// Shows that Faults() can find something, since the document tests below expect an empty list from
// it. The check value is a word of its table and passed_over is a listed key, so neither adds a
// fault; the bad reason is found inside the array's object.
TEST(JsonWordsDocTest, TheCheckFindsAnOldSpellingAndAKeyNotListed) {
    const QJsonObject old{{"outcome", "not cleared"},
                          {"check", "read_back"},
                          {"passed_over", QJsonArray{QJsonObject{{"reason", "Busy"}}}},
                          {"line", "9600,n,8,1"}};
    EXPECT_EQ(Faults(old, DocKeys("razidoziv-clear")),
              (std::vector<std::string>{"line: not listed", "outcome: [\"not cleared\"]",
                                        "reason: [\"Busy\"]"}));
}

// A line of the record, as the programs write it.
std::string RecordLine(const char* time, const char* serial, ProgramFace face, const char* event,
                       ClearCheck check, const char* reason, const char* detail, const char* id) {
    // What the arguments do not set is the same in each line made here, so that the lines differ
    // just in what the cases below look for.
    ClearRecordEntry entry;
    entry.time = time;
    entry.user = "ann";
    entry.machine = "bench";
    entry.face = face;
    entry.port = 3;
    entry.device = "/dev/ttyUSB0";
    entry.line = "19200,e,8,1";
    entry.serial = serial;
    entry.version = "03.20-01";
    entry.customer = "ACME";
    entry.event = event;
    entry.check = check;
    entry.reason = reason;
    entry.detail = detail;
    // Lines with the same id belong to one clear. In EveryOutcome the ids a to d have a starting
    // line and one with the result, e has a starting line alone and f just the edited event. So
    // the record cases meet finished clears, one without a result and an event word outside the
    // table.
    entry.clear = id;
    return ClearRecordLine(entry);
}

// A clear of each outcome, of both programs, and a line whose event was edited.
const std::string EveryOutcome =
    ClearRecordHeader() +
    RecordLine("2026-12-15T08:00:00.000Z", "MK1", ProgramFace::CommandLine, "starting",
               ClearCheck::None, "", "", "a") +
    RecordLine("2026-12-15T08:00:01.000Z", "MK1", ProgramFace::CommandLine, "cleared",
               ClearCheck::ReadBack, "", "", "a") +
    RecordLine("2026-12-15T08:01:00.000Z", "MK2", ProgramFace::CommandLine, "starting",
               ClearCheck::None, "", "", "b") +
    RecordLine("2026-12-15T08:01:01.000Z", "MK2", ProgramFace::CommandLine, "failed",
               ClearCheck::None, "no_confirmation", "the module did not confirm the clear", "b") +
    RecordLine("2026-12-15T08:02:00.000Z", "MK3", ProgramFace::CommandLine, "starting",
               ClearCheck::None, "", "", "c") +
    RecordLine("2026-12-15T08:02:01.000Z", "MK3", ProgramFace::CommandLine, "not cleared",
               ClearCheck::ReadBack, "read_back_different", "the register read back differs", "c") +
    RecordLine("2026-12-15T08:03:00.000Z", "MK1", ProgramFace::Window, "starting", ClearCheck::None,
               "", "", "d") +
    RecordLine("2026-12-15T08:03:01.000Z", "MK1", ProgramFace::Window, "cleared",
               ClearCheck::ModuleConfirmed, "", "", "d") +
    RecordLine("2026-12-15T08:04:00.000Z", "MK4", ProgramFace::CommandLine, "starting",
               ClearCheck::None, "", "", "e") +
    RecordLine("2026-12-15T08:05:00.000Z", "MK5", ProgramFace::CommandLine, "wiped",
               ClearCheck::None, "", "", "f");

using WordsSeen = std::map<std::string, std::set<std::string>>;

struct DocumentCase {
    const char* name;
    std::vector<std::string> moduleOptions;  // on COM5; empty: no module
    bool record;                             // the record holds EveryOutcome first
    std::vector<std::string> arguments;
    // Through SchemaOf() this decides the name and version the output must carry, and by that name
    // the section of docs/json.md its keys are checked against.
    Document document;
    int expectedStatus;
    // Every value seen under these keys, anywhere in the document.
    WordsSeen expectedWords;
};

void PrintTo(const DocumentCase& c, std::ostream* os) {
    *os << c.name;
}

// CliFixture is already a ::testing::Test, so the parameter comes from WithParamInterface;
// TestWithParam would bring in a second Test base.
class CliJsonWordsTest : public CliFixture, public ::testing::WithParamInterface<DocumentCase> {};

WordsSeen Seen(const QJsonValue& value, const WordsSeen& expected) {
    WordsSeen seen;
    // Each expected key starts with an empty set, so a key the document lacks stays in the result
    // and makes the comparison fail. Keys that are not expected are never added, and their values
    // are passed over.
    for (const auto& [key, words] : expected) seen[key];
    std::function<void(const QJsonValue&)> walk = [&](const QJsonValue& v) {
        if (v.isArray()) {
            for (const QJsonValue& item : v.toArray()) walk(item);
        } else if (v.isObject()) {
            const QJsonObject object = v.toObject();
            for (auto it = object.begin(); it != object.end(); ++it) {
                const auto found = seen.find(it.key().toStdString());
                if (found != seen.end()) {
                    // toString() gives an empty string for a value that is not a string, such as a
                    // number or an array. An expected {""}, as for line_number, thus says that the
                    // key is there and not null, without fixing its value.
                    found->second.insert(it.value().isNull() ? "null"
                                                             : it.value().toString().toStdString());
                }
                walk(it.value());
            }
        }
    };
    walk(value);
    return seen;
}

TEST_P(CliJsonWordsTest, NamesItsSchemaAndSpellsEveryWordFromTheTables) {
    const DocumentCase& c = GetParam();
    if (c.record) {
        // The record and the module must be in place before RunCli(), which returns after the
        // program has ended or its time is up.
        WriteFile(record_.machineFile(), EveryOutcome);
    }
    if (!c.moduleOptions.empty()) StartModule(5, c.moduleOptions);
    // The system's log kept out, so that what witnesses a certificate is the same everywhere.
    const ProgramResult result = RunCli(c.arguments, {"RAZIDOZIV_NO_SYSTEM_LOG=1"});
    // Stopped before the checks, so that the module no longer runs when an ASSERT ends the test
    // early. Its frames are not looked at here.
    if (!c.moduleOptions.empty()) StopModule();

    EXPECT_EQ(result.exitCode, c.expectedStatus) << result.out << result.err;
    QJsonParseError error{};
    const QJsonObject document =
        QJsonDocument::fromJson(QByteArray::fromStdString(result.out), &error).object();
    // Standard output must hold one JSON document and nothing behind it, as fromJson() reports
    // further text as an error. After an error the document is an empty object, so the checks
    // below would just add failures that hide the cause.
    ASSERT_EQ(error.error, QJsonParseError::NoError) << result.out;
    const JsonSchema& schema = SchemaOf(c.document);
    EXPECT_EQ(document["schema"].toString().toStdString(), schema.name);
    // toInt() gives 0 when the version is missing or is not a number, so either case shows as a
    // wrong version.
    EXPECT_EQ(document["schema_version"].toInt(), schema.version);
    EXPECT_EQ(Faults(document, DocKeys(schema.name)), std::vector<std::string>{}) << result.out;
    // The sets must be equal: an expected value that does not occur fails as much as one that was
    // not expected. For scan_found, outcome must be found wherever the key occurs.
    EXPECT_EQ(Seen(document, c.expectedWords), c.expectedWords) << result.out;
}

// The cases below count on these values: scan_found expects the line setting 9600,n,8,1, and
// clear_cleared asks for the serial MK200417.
const std::vector<std::string> Module = {"--line", "9600,n,8,1", "--serial", "MK200417"};

// Each case ties a command to its exit status and words. clear_other_module asks for MK999999
// while the module has MK200417, so it expects other_module and status 3; clear_unconfirmed
// silences the module for F06 and expects clear_failed and status 2. record_serial picks MK2,
// whose starting line has no reason text and whose failed line has one, hence null and the
// sentence. ports_all names no words, so its document is checked for schema, version, keys and
// table words alone. A changed status or word has to be changed here too.
INSTANTIATE_TEST_SUITE_P(
    Documents, CliJsonWordsTest,
    ::testing::Values(
        DocumentCase{"scan_found",
                     Module,
                     false,
                     {"scan", "--json", "--port", "COM5"},
                     Document::Scan,
                     0,
                     {{"outcome", {"found"}}, {"line_setting", {"9600,n,8,1"}}}},
        DocumentCase{"scan_absent",
                     {},
                     false,
                     {"scan", "--json", "--port", "COM5"},
                     Document::Scan,
                     1,
                     {{"outcome", {"not_found"}}, {"absent", {""}}}},
        DocumentCase{"scan_all",
                     Module,
                     false,
                     {"scan", "--all", "--json"},
                     Document::Scan,
                     0,
                     {{"outcome", {"found"}}, {"command", {"scan"}}}},
        DocumentCase{"clear_cleared",
                     Module,
                     false,
                     {"clear", "--json", "--serial", "MK200417", "--port", "COM5"},
                     Document::Clear,
                     0,
                     {{"outcome", {"cleared"}},
                      {"check", {"read_back"}},
                      {"reason", {"null"}},
                      {"reason_text", {"null"}}}},
        DocumentCase{"clear_other_module",
                     Module,
                     false,
                     {"clear", "--json", "--serial", "MK999999", "--port", "COM5"},
                     Document::Clear,
                     3,
                     {{"outcome", {"other_module"}}, {"check", {"null"}}}},
        DocumentCase{"clear_unconfirmed",
                     {"--line", "9600,n,8,1", "--serial", "MK200417", "--silent", "F06"},
                     false,
                     {"clear", "--json", "--serial", "MK200417", "--port", "COM5"},
                     Document::Clear,
                     2,
                     {{"outcome", {"clear_failed"}}, {"reason", {"no_confirmation"}}}},
        DocumentCase{"ports",
                     Module,
                     false,
                     {"ports", "--json"},
                     Document::Ports,
                     0,
                     {{"state", {"absent", "usable"}}, {"reason", {"null"}}}},
        DocumentCase{
            "ports_all", {}, false, {"ports", "--all", "--json"}, Document::Devices, 0, {}},
        DocumentCase{"record",
                     {},
                     true,
                     {"record", "--json"},
                     Document::Record,
                     0,
                     {{"outcome", {"cleared", "clear_failed", "not_cleared", "no_outcome"}},
                      {"event", {"starting", "cleared", "clear_failed", "not_cleared", "unknown"}},
                      {"check", {"null", "read_back", "module_confirmed"}},
                      {"reason", {"null", "no_confirmation", "read_back_different"}},
                      {"face", {"command_line", "window"}},
                      {"record", {"machine"}}}},
        DocumentCase{"record_serial",
                     {},
                     true,
                     {"record", "--json", "--serial", "MK2"},
                     Document::Record,
                     0,
                     {{"outcome", {"clear_failed"}},
                      {"reason_text", {"null", "the module did not confirm the clear"}},
                      {"line_numbers", {""}},
                      {"line_number", {""}}}},
        DocumentCase{
            "record_verify",
            {},
            true,
            {"record", "--verify", "--json"},
            Document::Verify,
            4,
            {{"kind", {"added"}},
             {"event", {"starting", "cleared", "clear_failed", "not_cleared", "unknown"}}}},
        DocumentCase{"certificate",
                     {},
                     true,
                     {"certificate", "--serial", "MK1", "--serial", "MK2", "--json"},
                     Document::Certificate,
                     6,
                     {{"outcome", {"cleared", "clear_failed"}},
                      {"check", {"null", "read_back", "module_confirmed"}},
                      {"face", {"command_line", "window"}},
                      {"witness", {"no_system_log", "record_alone"}}}},
        DocumentCase{"certificate_verify_unreadable",
                     {},
                     false,
                     {"certificate", "--verify", "no-such-certificate.json", "--json"},
                     Document::CertificateVerify,
                     5,
                     {{"verdict", {"unreadable"}}, {"signer", {"null"}}}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace razidoziv::test
