// The words the record keeps its values with: each value spelled as the record, the journal and
// the JSON have always spelled it, each word read back to its value, and a word the programs
// never wrote read as no value.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "ClearMessageIds.h"
#include "RecordWords.h"

namespace razidoziv {
namespace {

struct SpellingCase {
    const char* name;
    std::string stored;
    const char* json;  // nullptr: JSON's null
    // The value read back from the stored word and from the JSON word, as the stored word again.
    std::optional<std::string> fromStored;
    std::optional<std::string> fromJson;
};

void PrintTo(const SpellingCase& c, std::ostream* out) {
    *out << c.name;
}

template <typename Value>
SpellingCase Case(const char* name, Value value) {
    const char* json = JsonWordOf(value);
    SpellingCase c{name, Stored(value), json, std::nullopt, std::nullopt};
    const bool stored = WordRow(value).stored != nullptr;
    if (const std::optional<Value> read = FromStored<Value>(Stored(value)); stored && read)
        c.fromStored = Stored(*read);
    if (json != nullptr) {
        if (const std::optional<Value> read = FromJsonWord<Value>(json)) c.fromJson = Stored(*read);
    }
    return c;
}

class SpellingTest : public ::testing::TestWithParam<std::pair<SpellingCase, SpellingCase>> {};

// The first is the value's words as the tables give them; the second as they must be.
TEST_P(SpellingTest, IsTodaysAndReadsBack) {
    const SpellingCase& got = GetParam().first;
    const SpellingCase& expected = GetParam().second;
    EXPECT_EQ(got.stored, expected.stored);
    if (expected.json == nullptr) {
        EXPECT_EQ(got.json, nullptr);
    } else {
        ASSERT_NE(got.json, nullptr);
        EXPECT_STREQ(got.json, expected.json);
    }
    EXPECT_EQ(got.fromStored, expected.fromStored);
    EXPECT_EQ(got.fromJson, expected.fromJson);
}

// Stored word, JSON word; a value never stored reads back from its JSON word alone.
SpellingCase Expect(const char* name, const char* stored, const char* json, bool isStored = true) {
    return {name, stored, json, isStored ? std::optional<std::string>(stored) : std::nullopt,
            json == nullptr ? std::nullopt : std::optional<std::string>(stored)};
}

using P = std::pair<SpellingCase, SpellingCase>;

INSTANTIATE_TEST_SUITE_P(
    Words, SpellingTest,
    ::testing::Values(
        P{Case("event_starting", ClearEventKind::Starting), Expect("", "starting", "starting")},
        P{Case("event_cleared", ClearEventKind::Cleared), Expect("", "cleared", "cleared")},
        P{Case("event_failed", ClearEventKind::Failed), Expect("", "failed", "clear_failed")},
        P{Case("event_not_cleared", ClearEventKind::NotCleared),
          Expect("", "not cleared", "not_cleared")},
        P{Case("check_none", ClearCheck::None), Expect("", "", nullptr)},
        P{Case("check_read_back", ClearCheck::ReadBack), Expect("", "read back", "read_back")},
        P{Case("check_module_confirmed", ClearCheck::ModuleConfirmed),
          Expect("", "module confirmed", "module_confirmed")},
        P{Case("face_window", ProgramFace::Window), Expect("", "window", "window")},
        P{Case("face_command_line", ProgramFace::CommandLine),
          Expect("", "command line", "command_line")},
        P{Case("reason_none", ClearReason::None), Expect("", "", nullptr)},
        P{Case("reason_port_taken", ClearReason::PortTaken),
          Expect("", "port_taken", "port_taken")},
        P{Case("reason_port_unavailable", ClearReason::PortUnavailable),
          Expect("", "port_unavailable", "port_unavailable")},
        P{Case("reason_other_module", ClearReason::OtherModule),
          Expect("", "other_module", "other_module")},
        P{Case("reason_no_answer", ClearReason::NoAnswer), Expect("", "no_answer", "no_answer")},
        P{Case("reason_late_confirmation", ClearReason::LateConfirmation),
          Expect("", "late_confirmation", "late_confirmation")},
        P{Case("reason_no_confirmation", ClearReason::NoConfirmation),
          Expect("", "no_confirmation", "no_confirmation")},
        P{Case("reason_no_read_back", ClearReason::NoReadBack),
          Expect("", "no_read_back", "no_read_back")},
        P{Case("reason_read_back_different", ClearReason::ReadBackDifferent),
          Expect("", "read_back_different", "read_back_different")},
        P{Case("reason_interrupted", ClearReason::Interrupted),
          Expect("", "interrupted", "interrupted")},
        // Never in the record: no record took the clear, or its outcome.
        P{Case("reason_record_refused", ClearReason::RecordRefused),
          Expect("", "", "record_refused", false)},
        P{Case("reason_record_failed", ClearReason::RecordFailed),
          Expect("", "", "record_failed", false)},
        P{Case("outcome_cleared", ClearOutcome::Cleared), Expect("", "cleared", "cleared")},
        P{Case("outcome_failed", ClearOutcome::Failed), Expect("", "failed", "clear_failed")},
        P{Case("outcome_not_cleared", ClearOutcome::NotCleared),
          Expect("", "not cleared", "not_cleared")},
        P{Case("outcome_no_outcome", ClearOutcome::NoOutcome),
          Expect("", "no outcome", "no_outcome")}),
    [](const auto& info) { return std::string(info.param.first.name); });

// What an edited record may hold instead: nothing this program knows.
struct UnknownCase {
    const char* name;
    bool known;
};

class UnknownWordTest : public ::testing::TestWithParam<UnknownCase> {};

TEST_P(UnknownWordTest, ReadsAsNoValue) {
    EXPECT_FALSE(GetParam().known);
}

INSTANTIATE_TEST_SUITE_P(
    Words, UnknownWordTest,
    ::testing::Values(
        UnknownCase{"event_edited", FromStored<ClearEventKind>("wiped").has_value()},
        UnknownCase{"event_empty", FromStored<ClearEventKind>("").has_value()},
        // The JSON's word is not the record's.
        UnknownCase{"event_json_word", FromStored<ClearEventKind>("clear_failed").has_value()},
        UnknownCase{"event_other_case", FromStored<ClearEventKind>("Cleared").has_value()},
        UnknownCase{"check_edited", FromStored<ClearCheck>("looked at it").has_value()},
        UnknownCase{"check_json_word", FromStored<ClearCheck>("read_back").has_value()},
        UnknownCase{"face_edited", FromStored<ProgramFace>("terminal").has_value()},
        UnknownCase{"face_empty", FromStored<ProgramFace>("").has_value()},
        UnknownCase{"reason_edited", FromStored<ClearReason>("gone fishing").has_value()},
        UnknownCase{"reason_never_stored", FromStored<ClearReason>("record_failed").has_value()},
        UnknownCase{"outcome_edited", FromStored<ClearOutcome>("done").has_value()},
        UnknownCase{"json_edited", FromJsonWord<ClearReason>("gone_fishing").has_value()},
        UnknownCase{"json_record_word", FromJsonWord<ClearEventKind>("not cleared").has_value()}),
    [](const auto& info) { return std::string(info.param.name); });

// Each event has its own MESSAGE_ID in the journal, the one the catalog explains.
TEST(ClearMessageIds, OnePerEventAsTheCatalogHasThem) {
    EXPECT_STREQ(ClearMessageId(ClearEventKind::Starting), "0592482165184920970b49ee65732d55");
    EXPECT_STREQ(ClearMessageId(ClearEventKind::Cleared), "e6d5541dfaa244528fc0afec82c0eb96");
    EXPECT_STREQ(ClearMessageId(ClearEventKind::Failed), "f888f6c5ea844ff29f693b9068f90331");
    EXPECT_STREQ(ClearMessageId(ClearEventKind::NotCleared), "5053171818204db5942a813c65941e4f");
}

// The catalog that explains the entries has one entry for each id, in the order of the events.
TEST(ClearMessageIds, TheCatalogExplainsEach) {
    std::ifstream catalog(JOURNAL_CATALOG);
    ASSERT_TRUE(catalog) << JOURNAL_CATALOG;
    std::vector<std::string> explained;
    for (std::string line; std::getline(catalog, line);) {
        if (line.rfind("-- ", 0) == 0) explained.push_back(line.substr(3));
    }
    EXPECT_EQ(explained,
              std::vector<std::string>(std::begin(ClearMessageIds), std::end(ClearMessageIds)));
}

// The same events in Windows' event log, as the installer's message file registers them, and
// which of them either log takes as an error.
TEST(ClearMessageIds, EventLogIdsAndErrors) {
    EXPECT_EQ(ClearEventLogId(ClearEventKind::Starting), 1u);
    EXPECT_EQ(ClearEventLogId(ClearEventKind::Cleared), 2u);
    EXPECT_EQ(ClearEventLogId(ClearEventKind::Failed), 3u);
    EXPECT_EQ(ClearEventLogId(ClearEventKind::NotCleared), 4u);
    EXPECT_FALSE(IsErrorEvent(ClearEventKind::Starting));
    EXPECT_FALSE(IsErrorEvent(ClearEventKind::Cleared));
    EXPECT_TRUE(IsErrorEvent(ClearEventKind::Failed));
    EXPECT_TRUE(IsErrorEvent(ClearEventKind::NotCleared));
}

}  // namespace
}  // namespace razidoziv
