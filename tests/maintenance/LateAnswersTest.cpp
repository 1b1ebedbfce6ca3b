// Where a module answered only after its tries gave up: gathered by port and line setting from
// the replies the link passed over, and told at the least as late as it was.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "LateAnswers.h"
#include "ProgramStateGuard.h"

namespace razidoziv::test {
namespace {

struct Gathered {
    std::string device;
    std::string line;
    unsigned afterMs;
};

struct LateCase {
    const char* name;
    std::vector<LateReply> replies;
    std::vector<Gathered> expected;
};

void PrintTo(const LateCase& c, std::ostream* out) {
    *out << c.name;
}

LateReply Late(const char* device, const char* line, std::uint64_t afterMs, bool timed = true) {
    LateReply late;
    late.command = "S01";
    late.device = device;
    late.portNumber = 5;
    late.settings = line;
    late.afterMs = afterMs;
    late.timed = timed;
    return late;
}

class LateAnswersTest : public ::testing::TestWithParam<LateCase> {
  protected:
    ProgramStateGuard guard_;
};

TEST_P(LateAnswersTest, ByPlaceAtTheLeast) {
    PortLoop loop;
    PortLink link(loop);
    link.cameLate = GetParam().replies;
    LateAnswers late;
    late.NoteFrom(link);
    std::vector<Gathered> gathered;
    for (const LateAnswer& answer : late.answers()) {
        gathered.push_back({answer.port.device, answer.lineSettings, answer.afterMs});
    }
    ASSERT_EQ(gathered.size(), GetParam().expected.size());
    for (std::size_t i = 0; i < gathered.size(); ++i) {
        EXPECT_EQ(gathered[i].device, GetParam().expected[i].device) << i;
        EXPECT_EQ(gathered[i].line, GetParam().expected[i].line) << i;
        EXPECT_EQ(gathered[i].afterMs, GetParam().expected[i].afterMs) << i;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Replies, LateAnswersTest,
    ::testing::Values(
        LateCase{"none", {}, {}},
        LateCase{"the_least_of_one_place",
                 {Late("/dev/a", "19200,n,8,1", 400), Late("/dev/a", "19200,n,8,1", 300),
                  Late("/dev/a", "19200,n,8,1", 350)},
                 {{"/dev/a", "19200,n,8,1", 300}}},
        // A reply found waiting was read later than it came: one read as it came tells.
        LateCase{"read_as_it_came_over_found_waiting",
                 {Late("/dev/a", "19200,n,8,1", 280, false), Late("/dev/a", "19200,n,8,1", 320)},
                 {{"/dev/a", "19200,n,8,1", 320}}},
        LateCase{
            "only_found_waiting",
            {Late("/dev/a", "19200,n,8,1", 380, false), Late("/dev/a", "19200,n,8,1", 360, false)},
            {{"/dev/a", "19200,n,8,1", 360}}},
        LateCase{"places_in_the_order_they_came",
                 {Late("/dev/b", "9600,e,8,1", 500), Late("/dev/a", "19200,n,8,1", 300),
                  Late("/dev/b", "9600,n,8,1", 450)},
                 {{"/dev/b", "9600,e,8,1", 500},
                  {"/dev/a", "19200,n,8,1", 300},
                  {"/dev/b", "9600,n,8,1", 450}}}),
    [](const auto& info) { return std::string(info.param.name); });

struct WordsCase {
    const char* name;
    int language;
    std::string expected;
};

void PrintTo(const WordsCase& c, std::ostream* out) {
    *out << c.name;
}

class LateAnswerWordsTest : public ::testing::TestWithParam<WordsCase> {};

TEST_P(LateAnswerWordsTest, NameThePlaceHowLateAndTheLimit) {
    const LateAnswer answer{{5, "/dev/ttyUSB0"}, "19200,n,8,1", 300, true};
    EXPECT_EQ(LateAnswerWords(answer, GetParam().language), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Languages, LateAnswerWordsTest,
    ::testing::Values(WordsCase{"english", 0,
                                "a module answered on COM5 at 19200,n,8,1, but 300 ms or more "
                                "after each request; the limit is 250 ms"},
                      WordsCase{"simplified_chinese", 1,
                                "COM5 上有模组以 19200,n,8,1 应答，但都在请求后 300 "
                                "毫秒或更久才应答；时限为 250 毫秒"},
                      WordsCase{"traditional_chinese", 2,
                                "COM5 上有模組以 19200,n,8,1 應答，但都在請求後 300 "
                                "毫秒或更久才應答；時限為 250 毫秒"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace razidoziv::test
