// The clears' events read back from the Application event log: the fields taken from the
// insertion strings the writer makes (names from the first string, values from their own
// strings, so a value cannot shift the names), and the log opened and read. Wine's event log
// keeps no events, so finding the one just sent is tried only where the log keeps them.
#include <gtest/gtest.h>
#include <windows.h>

#include <map>
#include <string>
#include <vector>

#include "ClearEventLog.h"
#include "ClearJournal.h"
#include "Win32ClearEventLog.h"
#include "Win32ClearJournal.h"
#include "Win32Wide.h"

namespace razidoziv {
namespace {

ClearEvent EventWithFields(const std::string& serial) {
    ClearEvent event;
    event.kind = ClearEventKind::NotCleared;
    event.program = "razidoziv-cli";
    event.message = "Not cleared: the customer register of module " + serial + " on COM5";
    event.fields = {{"RAZIDOZIV_EVENT", "not cleared"},
                    {"RAZIDOZIV_SERIAL", serial},
                    // A line break and what looks like the next field, inside a value.
                    {"RAZIDOZIV_DETAIL", "reads back\r\nRAZIDOZIV_EVENT=cleared"},
                    {"RAZIDOZIV_REASON", ""},
                    {"RAZIDOZIV_CUSTOMER",
                     "\xC3\x89"
                     "COLE Z\xC3\xBC"
                     "RICH"}};
    return event;
}

std::vector<std::string> Utf8Strings(const ClearEvent& event) {
    std::vector<std::string> strings;
    for (const std::wstring& text : EventLogStrings(event)) strings.push_back(Utf8OfWide(text));
    return strings;
}

std::map<std::string, std::string> ExpectedFields(const ClearEvent& event) {
    std::map<std::string, std::string> fields = {{"MESSAGE", event.message},
                                                 {"SYSLOG_IDENTIFIER", event.program}};
    for (const ClearEventField& field : event.fields) fields[field.name] = field.value;
    return fields;
}

TEST(Win32ClearJournal, TheWritersStringsGiveBackEveryField) {
    const ClearEvent event = EventWithFields("MK200417");
    JournalClearEntry entry;
    KeepEventFields(Utf8Strings(event), entry);
    EXPECT_EQ(entry.fields, ExpectedFields(event));
}

// A value string that is not what the first string shows (here the start of it, which would
// make the rest of the detail read as a field of its own): no field rather than fields named
// wrongly.
TEST(Win32ClearJournal, StringsThatDisagreeGiveNoFields) {
    const ClearEvent event = EventWithFields("MK200417");
    std::vector<std::string> strings = Utf8Strings(event);
    strings[4] = "reads back";  // RAZIDOZIV_DETAIL, shown whole in the first string
    JournalClearEntry entry;
    KeepEventFields(strings, entry);
    const std::map<std::string, std::string> expected = {{"MESSAGE", event.message},
                                                         {"SYSLOG_IDENTIFIER", "razidoziv-cli"}};
    EXPECT_EQ(entry.fields, expected);
}

TEST(Win32ClearJournal, NoJournalFilesOnWindows) {
    const JournalReading reading = ReadClearJournal("C:\\collected");
    EXPECT_FALSE(reading.opened);
    EXPECT_EQ(reading.error,
              "Windows reads no journal files: the Application event log is read instead");
}

TEST(Win32ClearJournal, TheLogIsReadAndKeepsTheEventSent) {
    const ClearEvent event = EventWithFields("MK200418");
    ASSERT_TRUE(SendToSystemLog(event));
    const JournalReading reading = ReadClearJournal({});
    ASSERT_TRUE(reading.opened) << reading.error;
    const JournalClearEntry* sent = nullptr;
    for (const JournalClearEntry& entry : reading.entries) {
        const auto serial = entry.fields.find("RAZIDOZIV_SERIAL");
        if (serial != entry.fields.end() && serial->second == "MK200418") sent = &entry;
    }
    if (sent == nullptr) GTEST_SKIP() << "the Application log keeps no events here (Wine)";
    std::map<std::string, std::string> expected = ExpectedFields(event);
    expected["EVENT_ID"] = "4";
    EXPECT_EQ(sent->fields, expected);
    EXPECT_FALSE(sent->cursor.empty());
    EXPECT_GT(sent->realtimeUs, 0u);
    EXPECT_TRUE(sent->exe.empty()) << "the event log names no sending program";
}

}  // namespace
}  // namespace razidoziv
