// The translations' files against the code's words, and the words as the programs get them.
#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <regex>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "Texts.h"
#include "Translation.h"
#include "TsFile.h"

namespace razidoziv {
namespace {

struct LanguageFile {
    const char* name;
    const char* file;
    const char* tsLanguage;
    int language;  // LanguageIndex
};

void PrintTo(const LanguageFile& row, std::ostream* out) {
    *out << row.name;
}

std::string Where(const TsMessage& message) {
    return message.context + ": \"" + message.source + "\"";
}

// The {NAME} marks of a text, in order.
std::vector<std::string> MarksOf(const std::string& text) {
    static const std::regex mark("\\{[A-Z]+\\}");
    std::vector<std::string> marks;
    for (auto it = std::sregex_iterator(text.begin(), text.end(), mark);
         it != std::sregex_iterator(); ++it) {
        marks.push_back(it->str());
    }
    return marks;
}

class TranslationFileTest : public ::testing::TestWithParam<LanguageFile> {
  protected:
    void SetUp() override {
        ASSERT_TRUE(ReadTsFile(std::string(TRANSLATIONS_DIR) + "/" + GetParam().file, committed_));
        ASSERT_TRUE(
            ReadTsFile(std::string(REFRESHED_TRANSLATIONS_DIR) + "/" + GetParam().file, refreshed_))
            << "translations_refreshed runs lupdate first";
    }
    TsFile committed_;
    TsFile refreshed_;
};

TEST_P(TranslationFileTest, IsOfItsLanguage) {
    EXPECT_EQ(committed_.language, GetParam().tsLanguage);
}

// A word of the code that the file lacks comes in unfinished when lupdate refreshes it.
TEST_P(TranslationFileTest, TranslatesEveryWordOfTheCode) {
    ASSERT_FALSE(refreshed_.messages.empty());
    for (const TsMessage& message : refreshed_.messages) {
        EXPECT_EQ(message.type, "") << Where(message);
        EXPECT_NE(message.translation, "") << Where(message);
    }
}

// A word the code no longer has is left out by lupdate; the committed file keeps none.
TEST_P(TranslationFileTest, HoldsNoWordTheCodeLacks) {
    const auto key = [](const TsMessage& m) { return std::pair(m.context, m.source); };
    std::set<std::pair<std::string, std::string>> code;
    for (const TsMessage& message : refreshed_.messages) code.insert(key(message));
    for (const TsMessage& message : committed_.messages) {
        EXPECT_TRUE(code.count(key(message)) == 1) << Where(message) << " is not in the code";
    }
    EXPECT_EQ(committed_.messages.size(), refreshed_.messages.size());
}

// The code puts the values in by their marks: a translation has each of the source's, as often.
TEST_P(TranslationFileTest, KeepsTheMarksOfTheValues) {
    for (const TsMessage& message : committed_.messages) {
        std::vector<std::string> source = MarksOf(message.source);
        std::vector<std::string> translation = MarksOf(message.translation);
        std::sort(source.begin(), source.end());
        std::sort(translation.begin(), translation.end());
        EXPECT_EQ(translation, source) << Where(message);
    }
}

// What the programs get is what the file says.
TEST_P(TranslationFileTest, IsWhatTheProgramsSay) {
    const int language =
        GetParam().tsLanguage == std::string("zh_CN") ? LanguageChineseGB : LanguageChineseBIG5;
    for (const TsMessage& message : committed_.messages) {
        EXPECT_EQ(Translated(message.context.c_str(), message.source.c_str(), language),
                  message.translation)
            << Where(message);
    }
}

INSTANTIATE_TEST_SUITE_P(Languages, TranslationFileTest,
                         ::testing::Values(LanguageFile{"Simplified", "razidoziv_zh_CN.ts", "zh_CN",
                                                        LanguageChineseGB},
                                           LanguageFile{"Traditional", "razidoziv_zh_TW.ts",
                                                        "zh_TW", LanguageChineseBIG5}),
                         [](const auto& info) { return std::string(info.param.name); });

struct WordCase {
    const char* name;
    const char* context;
    const char* source;
    int language;
    const char* expected;
};

void PrintTo(const WordCase& row, std::ostream* out) {
    *out << row.name;
}

class TranslatedTest : public ::testing::TestWithParam<WordCase> {};

TEST_P(TranslatedTest, InTheLanguageAskedFor) {
    const WordCase& c = GetParam();
    EXPECT_EQ(Translated(c.context, c.source, c.language), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Words, TranslatedTest,
    ::testing::Values(WordCase{"English", "CliWords", "in use", LanguageEnglish, "in use"},
                      WordCase{"Simplified", "CliWords", "in use", LanguageChineseGB, "被占用"},
                      WordCase{"Traditional", "CliWords", "in use", LanguageChineseBIG5, "被佔用"},
                      WordCase{"UnknownLanguageIsEnglish", "CliWords", "in use", 3, "in use"},
                      WordCase{"NegativeLanguageIsEnglish", "CliWords", "in use", -1, "in use"},
                      // The same English in two contexts, translated apart.
                      WordCase{"ContextOfTheReasons", "PosixPassedOverReason", "permission denied",
                               LanguageChineseGB, "没有权限"},
                      WordCase{"ContextOfTheRecord", "ClearRecordHint", "permission denied",
                               LanguageChineseGB, "没有写入权限"},
                      WordCase{"LeadingSpaceKept", "CliWords", " Not cleared: {LIST}.",
                               LanguageEnglish, " Not cleared: {LIST}."},
                      // A word no translation has shows in English, never empty.
                      WordCase{"MissingWordSimplified", "CliWords", "not a word of the code",
                               LanguageChineseGB, "not a word of the code"},
                      WordCase{"MissingWordTraditional", "CliWords", "not a word of the code",
                               LanguageChineseBIG5, "not a word of the code"},
                      WordCase{"MissingContext", "NoSuchWords", "in use", LanguageChineseBIG5,
                               "in use"},
                      WordCase{"EmptySource", "CliWords", "", LanguageChineseGB, ""}),
    [](const auto& info) { return std::string(info.param.name); });

struct TwoWords {
    const char* first;
    const char* second;
};

TEST(TranslatedWordsTest, HoldsEachMemberInEachLanguage) {
    const TranslatedWords<TwoWords> words(TwoWords{"usable", "not a word of the code"}, "CliWords");
    EXPECT_STREQ(words[LanguageEnglish].first, "usable");
    EXPECT_STREQ(words[LanguageChineseGB].first, "可用");
    EXPECT_STREQ(words[LanguageChineseBIG5].first, "可用");
    EXPECT_STREQ(words[LanguageChineseBIG5].second, "not a word of the code");
    EXPECT_STREQ(words[7].first, "usable");
}

TEST(TranslatedWordsTest, TablesOfTheLanguagesDoNotShareTexts) {
    const TranslatedWords<TwoWords> words(TwoWords{"refused", "absent"}, "CliWords");
    EXPECT_STREQ(words[LanguageChineseGB].first, "被拒绝");
    EXPECT_STREQ(words[LanguageChineseBIG5].first, "被拒絕");
    EXPECT_STREQ(words[LanguageChineseGB].second, "不存在");
    EXPECT_NE(words[LanguageChineseGB].first, words[LanguageChineseBIG5].first);
}

}  // namespace
}  // namespace razidoziv
