// razidoziv-cli ports warns of the programs of a Linux desktop that take USB serial adapters:
// ModemManager, when it runs, for a port udev does not tag for it to ignore, and brltty, when
// its udev rules name the adapter's vendor and product; each warning comes with the one line an
// administrator needs. The adapters are umockdev's (tests/cli/grabber-bench.umockdev): an FTDI,
// another FTDI tagged ID_MM_DEVICE_IGNORE, a CP2102 tagged ID_MM_PORT_IGNORE, and a 16550. The
// udev rules and the running programs are those of a folder the test makes, never the machine's.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "CliFixture.h"
#include "UmockdevBench.h"

namespace razidoziv::test {
namespace {

namespace fs = std::filesystem;

const std::string Ftdi = "  USB 0403:6001\n";
const std::string Cp2102 = "  USB 10c4:ea60\n";
const std::string ModemManagerWarning =
    "  warning: ModemManager runs and may probe this adapter, holding the port meanwhile; this "
    "line in a file of /etc/udev/rules.d keeps it away (then plug the adapter in again):\n";
const std::string FtdiRule =
    "    ATTRS{idVendor}==\"0403\", ATTRS{idProduct}==\"6001\", ENV{ID_MM_DEVICE_IGNORE}=\"1\"\n";
const std::string RemoveBrltty = "    sudo apt remove brltty\n";

std::string BrlttyWarning(const std::string& rules) {
    return "  warning: brltty's udev rules (" + rules +
           ") claim this adapter for a braille display; where none is used:\n";
}

// brltty's rules as its package makes them: a comment per device, then the device by its USB
// product (vendor/product/release, hex without leading zeros).
const std::string BrlttyRules =
    "SUBSYSTEM==\"usb\", ENV{DEVTYPE}==\"usb_device\", GOTO=\"brltty_usb_begin\"\n"
    "LABEL=\"brltty_usb_begin\"\n"
    "# Device: 10C4:EA60\n"
    "# Generic Identifier\n"
    "ENV{PRODUCT}==\"10c4/ea60/*\", ENV{BRLTTY_BRAILLE_DRIVER}=\"sk,vs\", "
    "GOTO=\"brltty_usb_run\"\n"
    "# Device: 0403:6002\n"
    "ENV{PRODUCT}==\"403/6002/*\", ENV{BRLTTY_BRAILLE_DRIVER}=\"ht\", GOTO=\"brltty_usb_run\"\n";
const char PackageRules[] = "/usr/lib/udev/rules.d/85-brltty.rules";

struct System {
    bool modemManager = false;
    std::vector<std::pair<std::string, std::string>> rules;  // file below the root, its text
    std::vector<std::string> masked;                         // rules files linked to /dev/null
};

System Rules(std::vector<std::pair<std::string, std::string>> rules,
             std::vector<std::string> masked = {}) {
    System system;
    system.rules = std::move(rules);
    system.masked = std::move(masked);
    return system;
}

System WithModemManager(System system = {}) {
    system.modemManager = true;
    return system;
}

struct GrabCase {
    const char* name;
    System system;
    std::string com5;  // the lines below each port's own
    std::string com6;
    std::string com7;
};

void PrintTo(const GrabCase& c, std::ostream* out) {
    *out << c.name;
}

class CliPortGrabbersTest : public CliFixture, public ::testing::WithParamInterface<GrabCase> {
  protected:
    void SetUp() override {
        if (!HaveUmockdev()) GTEST_SKIP() << "umockdev-run is not installed";
        store_.Write(
            "[Ports]\nCOM1=/dev/ttyS0\nCOM5=/dev/ttyUSB0\nCOM6=/dev/ttyUSB1\nCOM7=/dev/ttyUSB2\n");
        root_ = record_.path() / "root";
        // Some program runs in any case; ModemManager only where the case says.
        Write("/proc/1/comm", "systemd\n");
        Write("/proc/815/comm", "NetworkManager\n");
    }

    void Write(const std::string& file, const std::string& text) {
        const fs::path path = root_.string() + file;
        fs::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << text;
    }

    void Make(const System& system) {
        if (system.modemManager) Write("/proc/4242/comm", "ModemManager\n");
        for (const auto& [file, text] : system.rules) Write(file, text);
        for (const std::string& file : system.masked) {
            const fs::path path = root_.string() + file;
            fs::create_directories(path.parent_path());
            fs::create_symlink("/dev/null", path);
        }
    }

    ProgramResult Ports(const std::vector<std::string>& arguments) {
        return RunCliOnBench(GRABBER_BENCH, arguments, {"RAZIDOZIV_SYSTEM_ROOT=" + root_.string()},
                             Generous);
    }

    // The indented lines below COMn's own line.
    static std::string Below(const std::string& out, int port) {
        const std::size_t line = out.find("COM" + std::to_string(port) + " (");
        if (line == std::string::npos) return "(no line for the port)";
        std::size_t at = out.find('\n', line) + 1;
        std::string block;
        while (at < out.size() && out.compare(at, 2, "  ") == 0) {
            const std::size_t end = out.find('\n', at) + 1;
            block += out.substr(at, end - at);
            at = end;
        }
        return block;
    }

    fs::path root_;
};

TEST_P(CliPortGrabbersTest, WarnsOfWhatMayTakeTheAdapter) {
    Make(GetParam().system);

    const ProgramResult result = Ports({"ports"});

    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(Below(result.out, 1), "") << result.out;
    EXPECT_EQ(Below(result.out, 5), GetParam().com5) << result.out;
    EXPECT_EQ(Below(result.out, 6), GetParam().com6) << result.out;
    EXPECT_EQ(Below(result.out, 7), GetParam().com7) << result.out;
}

INSTANTIATE_TEST_SUITE_P(
    Systems, CliPortGrabbersTest,
    ::testing::Values(
        GrabCase{"nothing_grabs", {}, Ftdi, Ftdi, Cp2102},
        // The second FTDI and the CP2102 are tagged for ModemManager to leave alone.
        GrabCase{"modem_manager_runs", WithModemManager(), Ftdi + ModemManagerWarning + FtdiRule,
                 Ftdi, Cp2102},
        GrabCase{"brltty_names_the_cp2102", Rules({{PackageRules, BrlttyRules}}), Ftdi, Ftdi,
                 Cp2102 + BrlttyWarning(PackageRules) + RemoveBrltty},
        GrabCase{
            "brltty_rule_by_attributes",
            Rules({{"/etc/udev/rules.d/60-brltty-local.rules",
                    "SUBSYSTEM==\"usb\", ATTRS{idVendor}==\"0403\", ATTRS{idProduct}==\"6001\", "
                    "RUN+=\"/usr/bin/brltty\"\n"}}),
            Ftdi + BrlttyWarning("/etc/udev/rules.d/60-brltty-local.rules") + RemoveBrltty,
            Ftdi + BrlttyWarning("/etc/udev/rules.d/60-brltty-local.rules") + RemoveBrltty, Cp2102},
        GrabCase{"brltty_masked_by_the_administrator",
                 Rules({{PackageRules, BrlttyRules}}, {"/etc/udev/rules.d/85-brltty.rules"}), Ftdi,
                 Ftdi, Cp2102},
        GrabCase{
            "brltty_rule_commented_out",
            Rules({{PackageRules, "# ENV{PRODUCT}==\"10c4/ea60/*\", GOTO=\"brltty_usb_run\"\n"}}),
            Ftdi, Ftdi, Cp2102},
        GrabCase{"both",
                 WithModemManager(
                     Rules({{PackageRules,
                             "ENV{PRODUCT}==\"403/6001/*\", ENV{BRLTTY_BRAILLE_DRIVER}=\"at\", "
                             "GOTO=\"brltty_usb_run\"\n"}})),
                 Ftdi + ModemManagerWarning + FtdiRule + BrlttyWarning(PackageRules) + RemoveBrltty,
                 Ftdi + BrlttyWarning(PackageRules) + RemoveBrltty, Cp2102}),
    [](const auto& info) { return std::string(info.param.name); });

class CliPortGrabbersJsonTest : public CliPortGrabbersTest {};

// Scripts read the program and the administrator's line, the same in every language; the text
// is the language's.
TEST_F(CliPortGrabbersJsonTest, JsonGivesEachWarning) {
    Make(WithModemManager(
        Rules({{PackageRules, "ENV{PRODUCT}==\"403/6001/*\", GOTO=\"brltty_usb_run\"\n"}})));

    const ProgramResult json = Ports({"ports", "--json", "--language", "chinesebig5"});
    const ProgramResult all = Ports({"ports", "--all", "--json"});

    const std::string warnings =
        "\"warnings\":[{\"program\":\"ModemManager\",\"remedy\":\"ATTRS{idVendor}==\\\"0403\\\", "
        "ATTRS{idProduct}==\\\"6001\\\", ENV{ID_MM_DEVICE_IGNORE}=\\\"1\\\"\",\"rules\":null,"
        "\"text\":\"警告: ModemManager 正在執行，可能會探測此轉接器並在此期間佔用連接埠；將下面這行"
        "寫入 /etc/udev/rules.d 中的檔案即可避免 (然後重新插入轉接器):\"},{\"program\":\"brltty\","
        "\"remedy\":\"sudo apt remove brltty\",\"rules\":\"/usr/lib/udev/rules.d/85-brltty.rules\","
        "\"text\":\"警告: brltty 的 udev 規則 (/usr/lib/udev/rules.d/85-brltty.rules) "
        "會將此轉接器當作點字顯示器佔用；若本機不用點字顯示器:\"}]}";
    EXPECT_EQ(json.exitCode, 0) << json.err;
    EXPECT_NE(json.out.find("\"vendor_id\":\"0403\"," + warnings), std::string::npos) << json.out;
    // ports --all tells the same of each device.
    EXPECT_EQ(all.exitCode, 0) << all.err;
    EXPECT_NE(all.out.find("\"warnings\":[{\"program\":\"ModemManager\""), std::string::npos)
        << all.out;
    EXPECT_NE(all.out.find("{\"device\":\"/dev/ttyS0\",\"links\":[],\"manufacturer\":null,"
                           "\"ports\":[1],\"product\":null,\"product_id\":null,"
                           "\"serial_number\":null,\"vendor_id\":null,\"warnings\":[]}"),
              std::string::npos)
        << all.out;
}

}  // namespace
}  // namespace razidoziv::test
