/*
 * Reads journal entries back by running journalctl and parsing its output, one JSON object to a
 * line, into maps of field names to bytes. JournalEntries repeats the whole query until enough
 * entries are there or the time is up, so a short result is the caller's to check. Tests ask
 * PrivateJournalProcess first and skip on 0.
 */
#include "JournalEntries.h"

#include <QByteArray>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <chrono>
#include <cstdlib>
#include <sstream>
#include <thread>

#include "ProgramRun.h"

namespace razidoziv::test {

namespace {

// journalctl's JSON gives a field as a string when it is printable UTF-8, else as its bytes.
std::string Bytes(const QJsonValue& value) {
    if (!value.isArray()) return value.toString().toStdString();
    std::string bytes;
    // For example, [201, 67] becomes the two bytes C9 43.
    for (const QJsonValue& byte : value.toArray()) bytes += static_cast<char>(byte.toInt());
    return bytes;
}

std::vector<JournalEntry> ReadOnce(const std::vector<std::string>& matches,
                                   const std::string& folder) {
    // Without --all, journalctl gives very long fields as null, which Bytes would turn into an
    // empty string.
    std::vector<std::string> arguments = {"--no-pager", "--output=json", "--all"};
    if (!folder.empty()) arguments.push_back("--directory=" + folder);
    arguments.insert(arguments.end(), matches.begin(), matches.end());
    ProgramRun run(JOURNALCTL, arguments, EnvironmentWithoutDisplay());
    const ProgramResult result = run.Wait(30000);
    std::vector<JournalEntry> entries;
    std::istringstream lines(result.out);
    std::string line;
    while (std::getline(lines, line)) {
        const QJsonObject object =
            QJsonDocument::fromJson(QByteArray::fromStdString(line)).object();
        JournalEntry entry;
        for (auto field = object.begin(); field != object.end(); ++field) {
            entry[field.key().toStdString()] = Bytes(field.value());
        }
        // A line that does not parse as a JSON object gives no fields and is dropped.
        if (!entry.empty()) entries.push_back(entry);
    }
    return entries;
}

}  // namespace

std::vector<JournalEntry> JournalEntries(const std::vector<std::string>& matches, std::size_t count,
                                         int timeoutMs, const std::string& folder) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    std::vector<JournalEntry> entries = ReadOnce(matches, folder);
    // The deadline is checked only between reads, so even a timeout of 0 reads once. A test for
    // absence passes count 1 and waits out the full time.
    while (entries.size() < count && std::chrono::steady_clock::now() < end) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        entries = ReadOnce(matches, folder);
    }
    return entries;
}

int PrivateJournalProcess() {
    const char* pid = std::getenv("RAZIDOZIV_JOURNALD_PID");
    return pid == nullptr ? 0 : std::atoi(pid);
}

}  // namespace razidoziv::test
