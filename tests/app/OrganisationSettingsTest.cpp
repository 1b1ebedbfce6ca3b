// The organisation a certificate of clearing names: [Certificate] Organisation, read with the
// settings from the machine-wide store alone, so that an operator cannot name another.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>

#include "ChildProcess.h"
#include "FileText.h"
#include "ProgramStateGuard.h"
#include "Settings.h"
#include "SettingsFolder.h"

namespace razidoziv {
namespace {

namespace fs = std::filesystem;

class OrganisationSettingsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_FALSE(folder_.path().empty());
        test::ResetProgramState();
    }
    void TearDown() override { test::ResetProgramState(); }

    test::SettingsFolder folder_;
};

TEST_F(OrganisationSettingsTest, TheMachineWideStoreNamesIt) {
    folder_.Write(
        "[General]\nScanCommNo=3\n[Certificate]\n"
        "Organisation=\"ACME Recycling, \xE5\x9B\x9E\xE6\x94\xB6\xE9\x83\xA8\"\n");
    LoadSettings();
    EXPECT_EQ(CertificateOrganisation, "ACME Recycling, \xE5\x9B\x9E\xE6\x94\xB6\xE9\x83\xA8");
    EXPECT_EQ(ScanSettings.commNo, 3);

    // Loading again takes the store as it is now.
    folder_.Write("[General]\nScanCommNo=3\n");
    LoadSettings();
    EXPECT_EQ(CertificateOrganisation, "");
}

// A place of the wrong kind ends the reading of the other values, not of the organisation.
TEST_F(OrganisationSettingsTest, ReadEvenWhenTheOtherValuesAreDamaged) {
    folder_.Write("[General]\nScanCommNo=five\n[Certificate]\nOrganisation=ACME\n");
    LoadSettings();
    EXPECT_EQ(ScanSettings.commNo, 0);
    EXPECT_EQ(CertificateOrganisation, "ACME");
}

// Half of a UTF-16 pair is no text: the file is not read, and a save does not turn it into
// another name.
TEST_F(OrganisationSettingsTest, HalfASurrogatePairIsNoName) {
    folder_.Write("[General]\nScanCommNo=3\n[Certificate]\nOrganisation=\\x4de2d\n");
    LoadSettings();
    EXPECT_EQ(CertificateOrganisation, "");
    SaveScanSettings();
    LoadSettings();
    EXPECT_EQ(CertificateOrganisation, "");
    EXPECT_EQ(ScanSettings.commNo, 0);
}

TEST_F(OrganisationSettingsTest, AnOperatorsOwnStoreCannotNameIt) {
    const test::RunAs user = test::UnprivilegedUser();
    fs::permissions(folder_.path(), fs::perms(0755));
    ASSERT_EQ(chown((folder_.path() / "own").c_str(), user.uid, user.gid), 0);
    test::WriteFile(folder_.file(), "[Certificate]\nOrganisation=ACME\n");
    test::WriteFile(folder_.ownFile(),
                    "[General]\nLanguageFlag=ChineseGB\n[Certificate]\nOrganisation=Mallory\n");
    ASSERT_EQ(chown(folder_.ownFile().c_str(), user.uid, user.gid), 0);
    ASSERT_EQ(chown(folder_.ownFile().parent_path().c_str(), user.uid, user.gid), 0);

    folder_.OpenMachineStore();
    const test::ChildOutcome outcome = test::RunInChild(
        [] {
            LoadSettings();
            return LanguageName + " " + CertificateOrganisation;
        },
        std::chrono::seconds(10), user);
    EXPECT_TRUE(outcome.finished);
    EXPECT_TRUE(outcome.dropped);
    EXPECT_EQ(outcome.output, "ChineseGB ACME");
}

}  // namespace
}  // namespace razidoziv
