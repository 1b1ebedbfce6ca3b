// Several programs clearing at once write the same record: each line stays whole, and the
// header is written once, by whichever program made the file. A line cut short (a full disk,
// a file-size limit) stays a line of its own, and a write that does not go out whole is taken
// back and reported.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "ChildProcess.h"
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

const std::string Earlier = Header + "2026-12-14T08:00:00.000Z,cleared\r\n";
const std::string Cut = Header + "2026-12-14T08:00:00.000Z,clea";
const std::string NewLine = "2026-12-15T22:30:01.123Z,starting," + std::string(3000, 'x') + "\r\n";

// What the record holds before a line is added, and after.
struct EndCase {
    const char* name;
    std::string before;
    std::string after;
};

void PrintTo(const EndCase& c, std::ostream* out) {
    *out << c.name;
}

class RecordEndTest : public ::testing::TestWithParam<EndCase> {
  protected:
    RecordFolder folder;
};

TEST_P(RecordEndTest, ANewLineStartsALineOfItsOwn) {
    const EndCase& c = GetParam();
    ASSERT_FALSE(folder.path().empty());
    WriteFile(folder.machineFile(), c.before);

    RecordFailure failure;
    EXPECT_TRUE(AppendToRecord(folder.machineFile().string(), Header, NewLine, failure))
        << failure.systemText;

    EXPECT_EQ(ReadFile(folder.machineFile()), c.after);
}

INSTANTIATE_TEST_SUITE_P(
    Ends, RecordEndTest,
    ::testing::Values(EndCase{"line_end", Earlier, Earlier + NewLine},
                      EndCase{"cut_inside_a_line", Cut, Cut + "\r\n" + NewLine},
                      EndCase{"cut_between_cr_and_lf", Cut + "red\r", Cut + "red\r\n" + NewLine},
                      EndCase{"lf_alone", Cut + "red\n", Cut + "red\n" + NewLine},
                      EndCase{"cut_inside_the_header", "time,ev", "time,ev\r\n" + NewLine}),
    [](const auto& info) { return std::string(info.param.name); });

// A file-size limit lets part of the write out, as a full disk does; the limit is bytes past
// what the record holds before.
struct LimitCase {
    const char* name;
    std::string before;
    rlim_t room;
    std::string after;
};

void PrintTo(const LimitCase& c, std::ostream* out) {
    *out << c.name;
}

class RecordLimitTest : public ::testing::TestWithParam<LimitCase> {
  protected:
    RecordFolder folder;
};

TEST_P(RecordLimitTest, AWriteCutShortIsReportedAndTakenBack) {
    const LimitCase& c = GetParam();
    ASSERT_FALSE(folder.path().empty());
    WriteFile(folder.machineFile(), c.before);
    const std::string path = folder.machineFile().string();
    const rlim_t limit = c.before.size() + c.room;

    const ChildOutcome outcome = RunInChild(
        [&path, limit] {
            // Past the limit a write is cut short and then refused, instead of ending the program.
            signal(SIGXFSZ, SIG_IGN);
            const rlimit size{limit, limit};
            if (setrlimit(RLIMIT_FSIZE, &size) != 0) return std::string("no limit");
            RecordFailure failure;
            const bool appended = AppendToRecord(path, Header, NewLine, failure);
            return std::to_string(appended) + " " + std::to_string(failure.kind);
        },
        std::chrono::seconds(10));

    ASSERT_TRUE(outcome.finished);
    EXPECT_EQ(outcome.output, "0 " + std::to_string(RecordFailure::NotWritten));
    EXPECT_EQ(ReadFile(folder.machineFile()), c.after);
}

INSTANTIATE_TEST_SUITE_P(Limits, RecordLimitTest,
                         ::testing::Values(LimitCase{"line_cut_short", Earlier, 100, Earlier},
                                           LimitCase{"no_room_at_all", Earlier, 0, Earlier},
                                           LimitCase{"cut_record_gets_its_line_end", Cut, 100,
                                                     Cut + "\r\n"},
                                           LimitCase{"room_for_half_the_line_end", Cut, 1, Cut}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace razidoziv::test
