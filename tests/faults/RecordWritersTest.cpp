// Several programs clearing at once write the same record: each line stays whole, and the
// header is written once, by whichever program made the file.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "ClearRecordPlace.h"
#include "FileText.h"
#include "RecordFolder.h"

namespace razidoziv::test {
namespace {

constexpr int Writers = 4;
constexpr int LinesEach = 60;
const std::string Header = "time,event\r\n";

// Long enough that a line split by another writer could not pass for a whole one.
std::string LineOf(int writer, int line) {
    return "writer " + std::to_string(writer) + " line " + std::to_string(line) + " " +
           std::string(3000, static_cast<char>('a' + writer)) + "\r\n";
}

// The writer of a whole line, or -1 when the line is not one a writer wrote.
int WriterOf(const std::string& line) {
    for (int writer = 0; writer < Writers; ++writer) {
        const std::string start = "writer " + std::to_string(writer) + " line ";
        if (line.rfind(start, 0) != 0) continue;
        const std::size_t number = line.find(' ', start.size());
        if (number == std::string::npos) return -1;
        const int at = std::stoi(line.substr(start.size(), number - start.size()));
        return line == LineOf(writer, at) ? writer : -1;
    }
    return -1;
}

// Waits for the go, appends its lines, and ends with the number that went in.
[[noreturn]] void Write(const std::string& path, int writer, int go) {
    char start = 0;
    const bool released = read(go, &start, 1) == 0;
    int appended = 0;
    for (int line = 0; released && line < LinesEach; ++line) {
        RecordFailure failure;
        if (AppendToRecord(path, Header, LineOf(writer, line), failure)) ++appended;
    }
    _exit(appended);
}

TEST(RecordWritersTest, LinesOfWritersAtOnceNeverMixAndTheHeaderIsWrittenOnce) {
    RecordFolder folder;
    ASSERT_FALSE(folder.path().empty());
    const std::string path = folder.machineFile().string();
    int go[2];
    ASSERT_EQ(pipe(go), 0);
    std::vector<pid_t> children;
    for (int writer = 0; writer < Writers; ++writer) {
        const pid_t child = fork();
        if (child == 0) {
            close(go[1]);
            Write(path, writer, go[0]);
        }
        ASSERT_GT(child, 0);
        children.push_back(child);
    }
    close(go[0]);
    close(go[1]);  // all start together

    std::map<int, int> appended;
    for (int writer = 0; writer < Writers; ++writer) {
        int status = 0;
        ASSERT_EQ(waitpid(children[static_cast<std::size_t>(writer)], &status, 0),
                  children[static_cast<std::size_t>(writer)]);
        ASSERT_TRUE(WIFEXITED(status));
        appended[writer] = WEXITSTATUS(status);
    }

    const std::string record = ReadFile(folder.machineFile());
    ASSERT_EQ(record.rfind(Header, 0), 0u) << "the record does not start with the header";
    std::istringstream lines(record.substr(Header.size()));
    std::map<int, int> found;
    for (int writer = 0; writer < Writers; ++writer) found[writer] = 0;
    int total = 0;
    for (std::string line; std::getline(lines, line);) {
        const int writer = WriterOf(line + "\n");
        ASSERT_GE(writer, 0) << "a mixed line: " << line.substr(0, 40);
        ++found[writer];
        ++total;
    }
    EXPECT_EQ(found, appended);
    EXPECT_GT(total, 0);
}

}  // namespace
}  // namespace razidoziv::test
