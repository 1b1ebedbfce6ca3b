// razidoziv-cli record --verify beside a private journal (tests/journal/in-private-journal),
// emptied before each case: the record of real clears held against their entries, in the
// journal and in a collector's files; a dialout operator's changes to the record and another
// program's entries under the tool's MESSAGE_ID found and named.
#include <grp.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QByteArray>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <filesystem>
#include <string>
#include <vector>

#include "CliFixture.h"
#include "FileText.h"
#include "OperatorRun.h"
#include "TestUsers.h"
#include "InstalledCopy.h"
#include "JournalEntries.h"
#include "RecordVerification.h"

namespace razidoziv::test {
namespace {

constexpr char Line[] = "4800,n,8,1";
constexpr char Customer[] = "ACME CUSTOMER 0001";
// The module keeps the register as its field's 30 bytes.
const std::string CustomerShown = "ACME CUSTOMER 0001            ";
constexpr char StartingId[] = "0592482165184920970b49ee65732d55";
// An operator of the bench: a user id of the test's own, with no account, in the group that may
// use the serial ports and append to the machine's record.
std::string Operator() {
    return std::to_string(OwnUser(0).uid);
}
constexpr int JournalWait = 10000;

// The program as journald records it (_EXE): its real path.
std::string CliProgram() {
    return std::filesystem::canonical(RAZIDOZIV_CLI).string();
}

// The programs the trust rule expects an entry of another program from, as the text names them.
std::string ToolProgramsOf(const std::string& program) {
    std::string list;
    for (const std::string& path : ToolProgramsBeside(program))
        list += (list.empty() ? "" : ", ") + path;
    return list;
}

// Those of them named like the program's file, where an entry sent under that name was expected.
std::vector<std::string> ExpectedFor(const std::string& program, const std::string& name) {
    std::vector<std::string> expected;
    for (const std::string& path : ToolProgramsBeside(program)) {
        if (std::filesystem::path(path).filename() == name) expected.push_back(path);
    }
    return expected;
}

QJsonObject JsonOf(const std::string& out) {
    return QJsonDocument::fromJson(QByteArray::fromStdString(out)).object();
}

// Each finding as "kind line" for a line, "kind serial event" for an entry alone, with the
// differing columns of a changed line and the program that sent a forged entry.
std::vector<std::string> Findings(const QJsonObject& report) {
    std::vector<std::string> findings;
    for (const QJsonValue& value : report[QStringLiteral("findings")].toArray()) {
        const QJsonObject finding = value.toObject();
        std::string text = finding[QStringLiteral("kind")].toString().toStdString();
        if (finding.contains(QStringLiteral("line_number"))) {
            text += " " + std::to_string(finding[QStringLiteral("line_number")].toInt());
        } else {
            const QJsonObject entry = finding[QStringLiteral("entry")].toObject();
            text += " " + entry[QStringLiteral("serial")].toString().toStdString() + " " +
                    entry[QStringLiteral("event")].toString().toStdString();
        }
        for (const QJsonValue& column : finding[QStringLiteral("columns")].toArray()) {
            const QJsonObject differing = column.toObject();
            text += " " + differing[QStringLiteral("column")].toString().toStdString() + ":" +
                    differing[QStringLiteral("record_value")].toString().toStdString() + "/" +
                    differing[QStringLiteral("journal_value")].toString().toStdString();
        }
        if (finding[QStringLiteral("kind")].toString() == QStringLiteral("forged")) {
            const QJsonObject entry = finding[QStringLiteral("entry")].toObject();
            text += " by " + entry[QStringLiteral("comm")].toString().toStdString() + " uid " +
                    entry[QStringLiteral("uid")].toString().toStdString();
        }
        findings.push_back(text);
    }
    return findings;
}

class VerifyTest : public CliFixture {
  protected:
    void SetUp() override {
        if (PrivateJournalProcess() == 0) GTEST_SKIP() << "not beside a private journal";
        unsetenv("RAZIDOZIV_NO_SYSTEM_LOG");
        // Each case starts from an empty journal: what the earlier ones sent is archived and
        // deleted, by size (none may stay), not by age, which a clock set back would keep.
        ASSERT_EQ(Journalctl({"--rotate"}).exitCode, 0);
        ASSERT_EQ(Journalctl({"--vacuum-size=1"}).exitCode, 0);
        ASSERT_EQ(JournalEntries({"MESSAGE_ID=" + std::string(StartingId)}, 0, 0).size(), 0u);
        // The machine's record folder as the package makes it: the operators' group appends.
        const group* dialout = getgrnam("dialout");
        ASSERT_NE(dialout, nullptr) << "no group dialout";
        dialout_ = dialout->gr_gid;
        std::filesystem::permissions(record_.path(), std::filesystem::perms(0755));
        std::filesystem::create_directories(record_.machine());
        ASSERT_EQ(chown(record_.machine().c_str(), 0, dialout_), 0);
        ASSERT_EQ(chmod(record_.machine().c_str(), 02775), 0);
    }

    ProgramResult Journalctl(const std::vector<std::string>& arguments) {
        ProgramRun run(JOURNALCTL, arguments, EnvironmentWithoutDisplay());
        return run.Wait(60000);
    }

    // A clear of the module of that serial number, its entries in the journal; by the build's
    // razidoziv-cli, or by the program given.
    void Clear(const std::string& serial, const std::vector<std::string>& faults, int status,
               const std::vector<std::string>& environment = {}, std::size_t entries = 2,
               const std::string& program = RAZIDOZIV_CLI) {
        std::vector<std::string> options = {"--line", Line,         "--serial",
                                            serial,   "--customer", Customer};
        options.insert(options.end(), faults.begin(), faults.end());
        StartModule(1, options);
        const ProgramResult result =
            RunWithRecords(program, {"clear", "--serial", serial}, record_, environment);
        StopModule();
        ASSERT_EQ(result.exitCode, status) << result.out << result.err;
        EXPECT_EQ(JournalEntries({"RAZIDOZIV_SERIAL=" + serial}, entries, JournalWait).size(),
                  entries);
    }

    // Two clears: one cleared, one the module never confirmed; four lines, four entries.
    void TwoClears() {
        Clear("VF000001", {}, 0);
        Clear("VF000002", {"--silent", "F06"}, 2);
    }

    // The build's program verifies its own entries, found where it runs.
    ProgramResult Verify(std::vector<std::string> more = {},
                         const std::string& program = RAZIDOZIV_CLI) {
        std::vector<std::string> arguments = {"record", "--verify"};
        arguments.insert(arguments.end(), more.begin(), more.end());
        return RunWithRecords(program, arguments, record_);
    }

    // A program run as the operator, directly: not root, in the group dialout.
    ProgramResult AsOperator(const std::string& program, const std::vector<std::string>& arguments) {
        if (!place_) place_ = std::make_unique<OperatorPlace>(RunAs{OwnUser(0).uid, dialout_});
        if (!place_->failure().empty()) {
            ADD_FAILURE() << "cannot run as the operator: " << place_->failure();
            return {};
        }
        return place_->Run(program == RAZIDOZIV_CLI ? place_->cli().string() : program, arguments,
                           {"RECORD=" + record_.machineFile().string(),
                            "RAZIDOZIV_RECORD_DIR=" + record_.machine().string(),
                            "XDG_DATA_HOME=" + record_.path().string()},
                           30000);
    }

    // A shell command of the system's own programs, run as the operator.
    ProgramResult AsOperator(const std::string& command) {
        return AsOperator("/bin/sh", {"-c", command});
    }

    // The journal as a collector keeps it: the export of this journal written into a folder
    // by systemd-journal-remote.
    std::string Collected() {
        const std::string folder = (record_.path() / "collected").string();
        std::filesystem::create_directories(folder);
        ProgramRun copy("/bin/sh",
                        {"-c", std::string(JOURNALCTL) + " --no-pager -o export | " +
                                   JOURNAL_REMOTE + " -o " + folder + "/remote.journal -"},
                        EnvironmentWithoutDisplay());
        const ProgramResult copied = copy.Wait(60000);
        EXPECT_EQ(copied.exitCode, 0) << copied.err;
        return folder;
    }

    gid_t dialout_ = 0;
    std::unique_ptr<OperatorPlace> place_;  // made by the first run as the operator
};

TEST_F(VerifyTest, AnUntouchedRecordMatchesTheJournalAndACollectorsFiles) {
    TwoClears();
    const ProgramResult text = Verify();
    EXPECT_EQ(text.exitCode, 0) << text.out << text.err;
    EXPECT_EQ(text.out, "The record matches the journal: 4 lines, each with its entry.\n");

    const ProgramResult json = Verify({"--json"});
    EXPECT_EQ(json.exitCode, 0) << json.out << json.err;
    const QJsonObject report = JsonOf(json.out);
    EXPECT_TRUE(report[QStringLiteral("matches")].toBool()) << json.out;
    EXPECT_EQ(report[QStringLiteral("line_count")].toInt(), 4);
    EXPECT_EQ(report[QStringLiteral("entry_count")].toInt(), 4);
    EXPECT_EQ(report[QStringLiteral("matched")].toInt(), 4);
    EXPECT_TRUE(report[QStringLiteral("findings")].toArray().isEmpty());

    const ProgramResult collected = Verify({"--journal-dir", Collected()});
    EXPECT_EQ(collected.exitCode, 0) << collected.out << collected.err;
    EXPECT_EQ(collected.out, text.out);
}

// The programs installed under another prefix verify their own entries; to the build's
// program, the copy's entries are another program's, and it names the path it expected.
TEST_F(VerifyTest, AnInstallationElsewhereVerifiesItsOwnEntries) {
    const InstalledCopy copy(record_.path() / "prefix");
    ASSERT_FALSE(copy.cli.empty());
    Clear("VF000003", {}, 0, {}, 2, copy.cli.string());

    const ProgramResult own = Verify({}, copy.cli.string());
    EXPECT_EQ(own.exitCode, 0) << own.out << own.err;
    EXPECT_EQ(own.out, "The record matches the journal: 2 lines, each with its entry.\n");

    const ProgramResult result = Verify({"--json"});
    EXPECT_EQ(result.exitCode, 4) << result.out << result.err;
    const QJsonObject report = JsonOf(result.out);
    EXPECT_EQ(Findings(report),
              (std::vector<std::string>{"added 2", "added 3",
                                        "forged VF000003 starting by razidoziv-cli uid 0",
                                        "forged VF000003 cleared by razidoziv-cli uid 0"}));
    const QJsonObject forged = report[QStringLiteral("findings")].toArray()[2].toObject();
    EXPECT_EQ(
        forged[QStringLiteral("entry")].toObject()[QStringLiteral("exe")].toString().toStdString(),
        copy.cli.string());
    EXPECT_EQ(forged[QStringLiteral("why")].toString(), QStringLiteral("not_the_program"));
    const std::vector<std::string> expected = ExpectedFor(CliProgram(), "razidoziv-cli");
    ASSERT_EQ(expected.size(), 2u);  // beside the program, and in the libexec folder
    EXPECT_EQ(
        forged[QStringLiteral("expected")].toArray(),
        (QJsonArray{QString::fromStdString(expected[0]), QString::fromStdString(expected[1])}));
    const ProgramResult text = Verify();
    EXPECT_NE(text.out.find("  VF000003: not sent by the tool's programs (expected " + expected[0] +
                            ", " + expected[1] + ") (forged)\n    sent by pid "),
              std::string::npos)
        << text.out;

    // The administrator may name the copy.
    const ProgramResult named = Verify({"--trusted-program", copy.cli.string()});
    EXPECT_EQ(named.exitCode, 0) << named.out << named.err;
}

TEST_F(VerifyTest, AnOperatorsChangesAndAnotherProgramsEntryAreFoundAndNamed) {
    if (geteuid() != 0) GTEST_SKIP() << "needs root to act as a dialout operator";
    TwoClears();
    // Lines 2 and 3 are the first clear's, 4 and 5 the second's. The operator rewrites the
    // first clear's customer, removes the second's starting line, appends a clear that never
    // happened, and sends an entry for it with the tool's MESSAGE_ID.
    const ProgramResult edited = AsOperator(
        "sed -i '3s/ACME/ACNE/' \"$RECORD\" && sed -i '4d' \"$RECORD\" && "
        "sed -n '2p' \"$RECORD\" | sed 's/VF000001/VF000099/' >>\"$RECORD\" && "
        "printf 'MESSAGE_ID=" +
        std::string(StartingId) +
        "\\nMESSAGE=Clearing the customer register of module VF000099 on COM1\\n"
        "RAZIDOZIV_SERIAL=VF000099\\nRAZIDOZIV_EVENT=starting\\nRAZIDOZIV_USER=root\\n' | "
        "logger --journald");
    ASSERT_EQ(edited.exitCode, 0) << edited.err;
    ASSERT_EQ(JournalEntries({"RAZIDOZIV_SERIAL=VF000099"}, 1, JournalWait).size(), 1u);

    const ProgramResult json = Verify({"--json"});
    EXPECT_EQ(json.exitCode, 4) << json.out << json.err;
    const QJsonObject report = JsonOf(json.out);
    const QJsonObject forged = report[QStringLiteral("findings")]
                                   .toArray()[3]
                                   .toObject()[QStringLiteral("entry")]
                                   .toObject();
    // journald records the program only while the sender still runs, and logger ends at once:
    // on a busy machine the entry may name no program at all.
    const std::string comm = forged[QStringLiteral("comm")].toString().toStdString();
    const std::string exe = forged[QStringLiteral("exe")].toString().toStdString();
    EXPECT_TRUE(comm.empty() || comm == "logger") << comm;
    EXPECT_TRUE(exe.empty() || exe == std::filesystem::canonical("/usr/bin/logger").string())
        << exe;
    const std::vector<std::string> expected = {
        "changed 3 customer:ACNE CUSTOMER 0001            /" + CustomerShown,
        "added 5",
        "removed VF000002 starting",
        "forged VF000099 starting by " + comm + " uid " + Operator(),
    };
    EXPECT_EQ(Findings(report), expected) << json.out;
    EXPECT_EQ(report[QStringLiteral("matched")].toInt(), 2);
    EXPECT_EQ(report[QStringLiteral("entry_count")].toInt(), 4);
    EXPECT_FALSE(forged[QStringLiteral("pid")].toString().isEmpty());

    const std::string file = record_.machineFile().string();
    // Seen too late for either, it is not known to be another program.
    const std::string forgedWhy =
        comm.empty() && exe.empty()
            ? "journald did not record which program sent it (the sender had ended): not "
              "counted as razidoziv's (forged)"
            : "not sent by the tool's programs (expected " + ToolProgramsOf(CliProgram()) +
                  ") (forged)";
    const ProgramResult text = Verify();
    EXPECT_EQ(text.exitCode, 4);
    for (const std::string& named : std::vector<std::string>{
             file + ":3: changed: ",
             "  VF000001: differs from its journal entry in: customer\n"
             "    customer: record \"ACNE CUSTOMER 0001            \", journal \"" +
                 CustomerShown + "\"\n",
             file + ":5: added: ",
             "  VF000099: no entry in the journal (added to the record, or written while no "
             "journal ran)\n",
             "journal: removed: ", "  VF000002: no line in the record (removed from it)\n",
             "journal: forged: ", "  VF000099: " + forgedWhy + "\n    sent by pid ",
             "(" + (comm.empty() ? std::string("?") : comm) + ", ",
             "), uid " + Operator() + "; entry ",
             "The record does not match the journal: 4 lines, 4 entries of the programs, 2 "
             "matching; 1 added, 1 changed, 1 removed, 1 forged.\n"}) {
        EXPECT_NE(text.out.find(named), std::string::npos) << named << "\nin\n" << text.out;
    }
    const ProgramResult chinese = Verify({"--language", "chinesebig5"});
    EXPECT_EQ(chinese.exitCode, 4);
    for (const char* word : {"已變更", "新增", "已刪除", "偽造", "清除記錄與日誌不一致"})
        EXPECT_NE(chinese.out.find(word), std::string::npos) << word << "\nin\n" << chinese.out;

    // The collector's copy of the journal tells the same.
    const ProgramResult collected = Verify({"--json", "--journal-dir", Collected()});
    EXPECT_EQ(collected.exitCode, 4) << collected.out << collected.err;
    EXPECT_EQ(Findings(JsonOf(collected.out)), expected) << collected.out;
}

// Any program can be named razidoziv-cli: a copy of logger under that name sends the entry.
TEST_F(VerifyTest, AProgramNamedLikeTheToolIsNoneOfIt) {
    if (geteuid() != 0) GTEST_SKIP() << "needs root to act as a dialout operator";
    Clear("VF000007", {}, 0);
    const std::string folder = (record_.path() / "bin").string();
    std::filesystem::create_directories(folder);
    std::filesystem::copy_file("/usr/bin/logger", folder + "/razidoziv-cli");
    std::filesystem::permissions(folder, std::filesystem::perms(0755));
    const ProgramResult sent =
        AsOperator("printf 'MESSAGE_ID=" + std::string(StartingId) +
                   "\\nRAZIDOZIV_SERIAL=VF000098\\nRAZIDOZIV_EVENT=starting\\n' | " + folder +
                   "/razidoziv-cli --journald");
    ASSERT_EQ(sent.exitCode, 0) << sent.err;
    ASSERT_EQ(JournalEntries({"RAZIDOZIV_SERIAL=VF000098"}, 1, JournalWait).size(), 1u);

    const ProgramResult result = Verify({"--json"});
    EXPECT_EQ(result.exitCode, 4) << result.out << result.err;
    const QJsonObject report = JsonOf(result.out);
    const QJsonArray findings = report[QStringLiteral("findings")].toArray();
    ASSERT_EQ(findings.size(), 1) << result.out;
    const QJsonObject forged = findings[0].toObject();
    const QJsonObject entry = forged[QStringLiteral("entry")].toObject();
    const std::string comm = entry[QStringLiteral("comm")].toString().toStdString();
    const std::string exe = entry[QStringLiteral("exe")].toString().toStdString();
    const std::string why = forged[QStringLiteral("why")].toString().toStdString();
    EXPECT_EQ(Findings(report), (std::vector<std::string>{"forged VF000098 starting by " + comm +
                                                          " uid " + Operator()}));
    // Seen running from the copy, or seen too late to name its executable (and perhaps its
    // name): either way not the tool.
    if (exe.empty()) {
        EXPECT_TRUE(comm == "razidoziv-cli" || comm.empty()) << comm;
        EXPECT_EQ(why, "program_unknown");
    } else {
        EXPECT_EQ(comm, "razidoziv-cli");
        EXPECT_EQ(exe, folder + "/razidoziv-cli");
        EXPECT_EQ(why, "not_the_program");
    }
}

// An operator outside the journal's groups would see none of the clears' entries: told so
// rather than shown every line as added.
TEST_F(VerifyTest, AUserWhoMayNotReadTheJournalIsToldSo) {
    if (geteuid() != 0) GTEST_SKIP() << "needs root to act as a dialout operator";
    Clear("VF000008", {}, 0);
    const ProgramResult result =
        AsOperator(RAZIDOZIV_CLI, {"record", "--verify", "--language", "english"});
    EXPECT_EQ(result.exitCode, 5) << result.out << result.err;
    EXPECT_EQ(result.out, "");
    EXPECT_NE(result.err.find("/system.journal: Permission denied; members of the groups "
                              "systemd-journal or adm may read the journal); nothing was verified"),
              std::string::npos)
        << result.err;
}

// A clear made while no journal took its entries (here: a trial that keeps them out) has lines
// without entries; the operator tells them from lines added later.
TEST_F(VerifyTest, ClearsNoJournalWitnessedHaveNoEntry) {
    Clear("VF000004", {}, 0);
    Clear("VF000005", {}, 0, {"RAZIDOZIV_NO_SYSTEM_LOG=1"}, 0);
    const ProgramResult result = Verify({"--json"});
    EXPECT_EQ(result.exitCode, 4) << result.out << result.err;
    EXPECT_EQ(Findings(JsonOf(result.out)), (std::vector<std::string>{"added 4", "added 5"}));
}

TEST_F(VerifyTest, AJournalThatCannotBeReadVerifiesNothing) {
    Clear("VF000006", {}, 0);
    const std::string missing = (record_.path() / "no-collector").string();
    const ProgramResult result = Verify({"--journal-dir", missing});
    EXPECT_EQ(result.exitCode, 5);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err, "razidoziv-cli: the journal could not be read (" + missing +
                              ": No such file or directory); nothing was verified\n");
}

// --since and --until narrow the lines and the entries alike: the window up to the second
// clear's starting line holds the first clear alone, the one from it the second, each matching.
// The times are the record's own, so the clock plays no part.
TEST_F(VerifyTest, SinceAndUntilNarrowBothSides) {
    TwoClears();
    const std::string record = ReadFile(record_.machineFile());
    std::vector<std::string> lines;
    for (std::size_t at = 0, end; (end = record.find("\r\n", at)) != std::string::npos;
         at = end + 2) {
        lines.push_back(record.substr(at, end - at));
    }
    // The header, the first clear's two lines, the second's.
    ASSERT_EQ(lines.size(), 5u) << record;
    const std::string secondStarted = lines[3].substr(0, lines[3].find(','));
    ASSERT_EQ(secondStarted.back(), 'Z') << lines[3];

    const ProgramResult before = Verify({"--json", "--until", secondStarted});
    EXPECT_EQ(before.exitCode, 0) << before.out << before.err;
    EXPECT_EQ(JsonOf(before.out)[QStringLiteral("line_count")].toInt(), 2) << before.out;
    EXPECT_EQ(JsonOf(before.out)[QStringLiteral("entry_count")].toInt(), 2) << before.out;
    EXPECT_EQ(JsonOf(before.out)[QStringLiteral("matched")].toInt(), 2) << before.out;

    const ProgramResult from = Verify({"--since", secondStarted});
    EXPECT_EQ(from.exitCode, 0) << from.out << from.err;
    EXPECT_EQ(from.out, "The record matches the journal: 2 lines, each with its entry.\n");
}

TEST_F(VerifyTest, TheOptionsBelongToRecordVerify) {
    for (const std::vector<std::string>& arguments : std::vector<std::vector<std::string>>{
             {"scan", "--verify"},
             {"record", "--journal-dir", "/tmp"},
             {"record", "--trusted-program", "/usr/bin/razidoziv-cli"},
             {"record", "--verify", "--trusted-program", "razidoziv-cli"}}) {
        const ProgramResult result = RunCli(arguments);
        EXPECT_EQ(result.exitCode, 64) << arguments[1];
    }
}

}  // namespace
}  // namespace razidoziv::test
