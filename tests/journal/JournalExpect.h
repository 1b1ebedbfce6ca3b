#pragma once

#include <gtest/gtest.h>
#include <pwd.h>
#include <unistd.h>

#include <QString>
#include <QSysInfo>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "CsvFields.h"
#include "FileText.h"
#include "JournalEntries.h"

namespace razidoziv::test {

constexpr char StartingId[] = "0592482165184920970b49ee65732d55";
constexpr char ClearedId[] = "e6d5541dfaa244528fc0afec82c0eb96";
constexpr char FailedId[] = "f888f6c5ea844ff29f693b9068f90331";
constexpr char NotClearedId[] = "5053171818204db5942a813c65941e4f";
// Generous: the journal writes an entry after its sender has gone on.
constexpr int JournalWait = 10000;

// A register of exactly the field's 30 bytes, in the module's code page (CP1252 for English):
// letters outside ASCII, quotes, a formula's start and a comma, which the CSV has to quote.
inline const std::string Customer =
    "\xC9"
    "COLE \"=1+1\", Z\xFC"
    "RICH 123456789";
inline const std::string CustomerShown =
    "\xC3\x89"
    "COLE \"=1+1\", Z\xC3\xBC"
    "RICH 123456789";
inline const std::string CustomerHex =
    "C9434F4C4520223D312B31222C205AFC5249434820313233343536373839";

// What one entry of a clear says besides the columns it shares with its CSV line.
struct ExpectedEntry {
    std::string event;
    std::string messageId;
    std::string priority;
    std::string message;
};

// Both lines of one clear carry its id, a UUID in lower case.
inline void ExpectOneClear(const std::vector<std::vector<std::string>>& lines) {
    ASSERT_EQ(lines.size(), 2u);
    ASSERT_EQ(lines[0].size(), 20u);
    ASSERT_EQ(lines[1].size(), 20u);
    EXPECT_EQ(lines[0][15].size(), 36u) << lines[0][15];
    EXPECT_EQ(lines[0][15], lines[1][15]);
}

inline std::string Hex(const std::string& bytes) {
    std::string hex;
    for (const unsigned char byte : bytes) {
        constexpr char Digits[] = "0123456789ABCDEF";
        hex += Digits[byte >> 4];
        hex += Digits[byte & 0x0F];
    }
    return hex;
}

// The lines of a record of clears after its header, split into their columns.
inline std::vector<std::vector<std::string>> CsvLines(const std::filesystem::path& file) {
    std::vector<std::vector<std::string>> lines;
    std::istringstream text(ReadFile(file));
    std::string line;
    std::getline(text, line);
    while (std::getline(text, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(SplitCsv(line));
    }
    return lines;
}

// Every field of a clear's entry: its kind's id, priority and message, the program's name, and
// each column of the CSV line written for the same event (csv: time, user, machine, face,
// port, device, line setting, serial, version, customer, customer hex, event, check, reason,
// detail, clear, adapter link, adapter usb, adapter product, adapter serial).
inline void ExpectClearEntry(const JournalEntry& entry, const ExpectedEntry& expected,
                             const std::vector<std::string>& csv, const std::string& program,
                             const std::string& face, const std::string& port,
                             const std::string& line, const std::string& serial) {
    ASSERT_EQ(csv.size(), 20u);
    const JournalEntry wanted = {
        {"MESSAGE", expected.message},
        {"MESSAGE_ID", expected.messageId},
        {"PRIORITY", expected.priority},
        {"SYSLOG_IDENTIFIER", program},
        {"RAZIDOZIV_EVENT", expected.event},
        {"RAZIDOZIV_SERIAL", serial},
        {"RAZIDOZIV_SERIAL_HEX", Hex(serial)},
        {"RAZIDOZIV_VERSION", "03.20-01"},
        {"RAZIDOZIV_VERSION_HEX", Hex("03.20-01")},
        {"RAZIDOZIV_CUSTOMER", CustomerShown},
        {"RAZIDOZIV_CUSTOMER_HEX", CustomerHex},
        {"RAZIDOZIV_PORT", port},
        {"RAZIDOZIV_DEVICE", csv[5]},
        {"RAZIDOZIV_LINE_SETTING", line},
        {"RAZIDOZIV_FACE", face},
        {"RAZIDOZIV_USER", getpwuid(geteuid())->pw_name},
        {"RAZIDOZIV_MACHINE", QSysInfo::machineHostName().toStdString()},
        {"RAZIDOZIV_TIME", csv[0]},
    };
    for (const auto& [name, value] : wanted) {
        const auto found = entry.find(name);
        ASSERT_NE(found, entry.end()) << name << " missing";
        EXPECT_EQ(found->second, value) << name;
    }
    for (const char* name :
         {"RAZIDOZIV_CHECK", "RAZIDOZIV_REASON", "RAZIDOZIV_DETAIL", "RAZIDOZIV_CLEAR_ID",
          "RAZIDOZIV_ADAPTER_LINK", "RAZIDOZIV_ADAPTER_USB", "RAZIDOZIV_ADAPTER_PRODUCT",
          "RAZIDOZIV_ADAPTER_SERIAL"}) {
        ASSERT_NE(entry.find(name), entry.end()) << name << " missing";
    }
    const std::vector<std::string> sameAsCsv = {entry.at("RAZIDOZIV_TIME"),
                                                entry.at("RAZIDOZIV_USER"),
                                                entry.at("RAZIDOZIV_MACHINE"),
                                                entry.at("RAZIDOZIV_FACE"),
                                                entry.at("RAZIDOZIV_PORT"),
                                                entry.at("RAZIDOZIV_DEVICE"),
                                                entry.at("RAZIDOZIV_LINE_SETTING"),
                                                entry.at("RAZIDOZIV_SERIAL"),
                                                entry.at("RAZIDOZIV_VERSION"),
                                                entry.at("RAZIDOZIV_CUSTOMER"),
                                                entry.at("RAZIDOZIV_CUSTOMER_HEX"),
                                                entry.at("RAZIDOZIV_EVENT"),
                                                entry.at("RAZIDOZIV_CHECK"),
                                                entry.at("RAZIDOZIV_REASON"),
                                                entry.at("RAZIDOZIV_DETAIL"),
                                                entry.at("RAZIDOZIV_CLEAR_ID"),
                                                entry.at("RAZIDOZIV_ADAPTER_LINK"),
                                                entry.at("RAZIDOZIV_ADAPTER_USB"),
                                                entry.at("RAZIDOZIV_ADAPTER_PRODUCT"),
                                                entry.at("RAZIDOZIV_ADAPTER_SERIAL")};
    EXPECT_EQ(csv, sameAsCsv);
    // A starting line says nothing of a check, nor does a clear the module never confirmed
    // (failed); the other outcomes say how they were known.
    EXPECT_EQ(csv[12].empty(), expected.event == "starting" || expected.event == "failed")
        << csv[12];
    EXPECT_TRUE(csv[5].ends_with("/" + port)) << csv[5];
}

}  // namespace razidoziv::test
