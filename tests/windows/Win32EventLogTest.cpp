// The clear's events in the Application event log: each kind's id and type, the insertion
// strings (the message with its fields for the Event Viewer, then each field on its own, in
// UTF-16 from UTF-8), and the events handed to the log. Wine's event log takes the events but
// keeps none, so reading them back is tried only where the log can be read.
#include <gtest/gtest.h>
#include <windows.h>

#include <ostream>
#include <string>
#include <vector>

#include "ClearEventLog.h"
#include "Win32ClearEventLog.h"

namespace razidoziv {
namespace {

ClearEvent EventOf(ClearEventKind kind, const std::string& message) {
    ClearEvent event;
    event.kind = kind;
    event.program = "razidoziv-cli";
    event.message = message;
    // A customer with letters outside ASCII, as UTF-8; its exact bytes in hex.
    event.fields = {{"RAZIDOZIV_SERIAL", "MK200417"},
                    {"RAZIDOZIV_CUSTOMER",
                     "\xC3\x89"
                     "COLE Z\xC3\xBC"
                     "RICH"},
                    {"RAZIDOZIV_CUSTOMER_HEX", "C9434F4C45205AFC52494348"}};
    return event;
}

struct KindCase {
    const char* name;
    ClearEventKind kind;
    DWORD id;
    WORD type;
};

void PrintTo(const KindCase& row, std::ostream* out) {
    *out << row.name;
}

class Win32EventLogKind : public ::testing::TestWithParam<KindCase> {};

TEST_P(Win32EventLogKind, HasItsIdAndTypeAndReachesTheLog) {
    const KindCase& c = GetParam();
    EXPECT_EQ(EventLogId(c.kind), c.id);
    EXPECT_EQ(EventLogType(c.kind), c.type);
    EXPECT_TRUE(SendToSystemLog(EventOf(c.kind,
                                        "Clearing the customer register of module "
                                        "MK200417 on COM5")));
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, Win32EventLogKind,
    ::testing::Values(KindCase{"starting", ClearEventKind::Starting, 1, EVENTLOG_INFORMATION_TYPE},
                      KindCase{"cleared", ClearEventKind::Cleared, 2, EVENTLOG_INFORMATION_TYPE},
                      KindCase{"failed", ClearEventKind::Failed, 3, EVENTLOG_ERROR_TYPE},
                      KindCase{"not_cleared", ClearEventKind::NotCleared, 4, EVENTLOG_ERROR_TYPE}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Win32EventLog, StringsAreTheMessageWithItsFieldsThenEachField) {
    const std::vector<std::wstring> expected = {
        L"Cleared the customer register of module MK200417 on COM5\r\n"
        L"\r\nRAZIDOZIV_SERIAL=MK200417"
        L"\r\nRAZIDOZIV_CUSTOMER=\u00C9COLE Z\u00FCRICH"
        L"\r\nRAZIDOZIV_CUSTOMER_HEX=C9434F4C45205AFC52494348",
        L"razidoziv-cli",
        L"MK200417",
        L"\u00C9COLE Z\u00FCRICH",
        L"C9434F4C45205AFC52494348",
    };
    EXPECT_EQ(EventLogStrings(EventOf(ClearEventKind::Cleared,
                                      "Cleared the customer register of module MK200417 on COM5")),
              expected);
}

// The newest event of the source in the Application log has the kind's id and the strings.
TEST(Win32EventLog, TheNewestEventReadsBack) {
    const HANDLE log = OpenEventLogW(nullptr, L"Application");
    if (log == nullptr) GTEST_SKIP() << "the Application log cannot be opened here";
    const ClearEvent event = EventOf(ClearEventKind::Failed,
                                     "Clearing the customer register of "
                                     "module MK200417 on COM5 failed");
    ASSERT_TRUE(SendToSystemLog(event));
    std::vector<BYTE> buffer(0x10000);
    DWORD read = 0;
    DWORD needed = 0;
    const BOOL got =
        ReadEventLogW(log, EVENTLOG_SEQUENTIAL_READ | EVENTLOG_BACKWARDS_READ, 0, buffer.data(),
                      static_cast<DWORD>(buffer.size()), &read, &needed);
    CloseEventLog(log);
    if (!got) GTEST_SKIP() << "the Application log keeps no events here (Wine)";
    const auto* record = reinterpret_cast<const EVENTLOGRECORD*>(buffer.data());
    const auto* source = reinterpret_cast<const wchar_t*>(record + 1);
    EXPECT_EQ(std::wstring(source), EventLogSource);
    EXPECT_EQ(record->EventID & 0xFFFF, EventLogId(ClearEventKind::Failed));
    EXPECT_EQ(record->EventType, EVENTLOG_ERROR_TYPE);
    std::vector<std::wstring> strings;
    const auto* text = reinterpret_cast<const wchar_t*>(buffer.data() + record->StringOffset);
    for (WORD i = 0; i < record->NumStrings; ++i) {
        strings.emplace_back(text);
        text += strings.back().size() + 1;
    }
    EXPECT_EQ(strings, EventLogStrings(event));
}

}  // namespace
}  // namespace razidoziv
