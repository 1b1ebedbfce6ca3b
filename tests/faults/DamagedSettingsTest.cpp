// A settings file that is damaged or holds absurd values: loading goes through, a scan still
// finds the module, and the place it stores can be read back.
#include <gtest/gtest.h>

#include <optional>
#include <random>
#include <string>

#include "FaultFixture.h"
#include "Scan.h"
#include "Settings.h"

namespace razidoziv::test {
namespace {

// Bytes of every value, brackets, equals signs and line ends among them; the same every run.
std::string BinaryGarbage() {
    std::mt19937 generator(20240417);
    std::uniform_int_distribution<int> byte(0, 255);
    std::string garbage = "[General]\n\xFF\x00=\x01\n[";
    for (int i = 0; i < 2000; ++i) garbage += static_cast<char>(byte(generator));
    return garbage;
}

struct DamageCase {
    const char* name;
    std::string file;
    std::optional<TScanSettings> loaded;  // what loading must give, where it is fixed
};

void PrintTo(const DamageCase& c, std::ostream* out) {
    *out << c.name;
}

class DamagedSettingsTest : public FaultTest, public ::testing::WithParamInterface<DamageCase> {};

TEST_P(DamagedSettingsTest, LoadingGoesThroughAndAScanStillWorks) {
    const DamageCase& c = GetParam();
    store.Write(c.file);
    ASSERT_FALSE(HasFatalFailure());
    sim::ModuleConfig config;
    config.line = {4800, 'n', 8, 1};
    PlugModule(5, config);

    LoadSettings();
    if (c.loaded) {
        EXPECT_EQ(ScanSettings.commNo, c.loaded->commNo);
        EXPECT_EQ(ScanSettings.baudRate, c.loaded->baudRate);
        EXPECT_EQ(ScanSettings.baudRateNo, c.loaded->baudRateNo);
    }
    window.Scan(view);

    EXPECT_EQ(view.Caption(Panel::Msg), "Get Module Info Ok. (COM : #5)");
    EXPECT_TRUE(window.ModuleReady());
    const TScanSettings stored = StoredPlace();
    EXPECT_EQ(stored.commNo, 5);
    EXPECT_EQ(stored.baudRate, "4800,n,8,1");
    EXPECT_EQ(stored.baudRateNo, 0);
}

// Far larger than any settings file: taken as damaged, so nothing of it is read, and the place
// the sweep finds is not written into it (rewriting it would cost seconds and gigabytes).
TEST_F(FaultTest, OversizedSettingsFileIsNeitherReadNorRewritten) {
    const std::string oversized =
        "[General]\nScanCommNo=5\nScanBaudRate=\"4800,n,8,1\"\n"
        "LanguageFlag=ChineseGB\n" +
        std::string(3 * 1024 * 1024, ';') + "\n";
    store.Write(oversized);
    ASSERT_FALSE(HasFatalFailure());
    sim::ModuleConfig config;
    config.line = {4800, 'n', 8, 1};
    sim::PtyModule& module = PlugModule(5, config);

    LoadSettings();
    EXPECT_EQ(ScanSettings.commNo, 0);
    EXPECT_EQ(LanguageIndex, 0);
    window.Scan(view);

    EXPECT_EQ(view.Caption(Panel::Msg), "Get Module Info Ok. (COM : #5)");
    EXPECT_EQ(Payloads(module.Log()).front(), "S01");
    EXPECT_EQ(store.Read(), oversized);
}

INSTANTIATE_TEST_SUITE_P(
    Files, DamagedSettingsTest,
    ::testing::Values(
        DamageCase{"binary_garbage", BinaryGarbage(), std::nullopt},
        DamageCase{"empty", "", TScanSettings{0, "19200,e,8,1", 5}},
        DamageCase{"negative_port", "[General]\nScanCommNo=-7\nScanBaudRate=\"4800,n,8,1\"\n",
                   TScanSettings{-7, "4800,n,8,1", 5}},
        DamageCase{"largest_port", "[General]\nScanCommNo=2147483647\nScanBaudRateNo=0\n",
                   TScanSettings{2147483647, "19200,e,8,1", 0}},
        // The port opens with a string the parser rejects, so the line keeps the speed it had
        // and the module does not answer there; the sweep then finds it.
        DamageCase{"line_not_a_setting", "[General]\nScanCommNo=5\nScanBaudRate=fast\n",
                   TScanSettings{5, "fast", 5}},
        DamageCase{"line_with_unknown_parity",
                   "[General]\nScanCommNo=5\nScanBaudRate=\"4800,q,8,1\"\nScanBaudRateNo=-3\n",
                   TScanSettings{5, "4800,q,8,1", -3}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace razidoziv::test
