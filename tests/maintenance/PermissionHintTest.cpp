// A refused port names the device's own group and the operator, and tells apart an operator
// who is not in that group, one whose session predates joining it, and one who has it. Each
// case runs as an unprivileged user in a child, with the groups the case gives that session.
#include <grp.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>

#include "ChildProcess.h"
#include "PassedOverReason.h"

namespace razidoziv::test {
namespace {

// The expected texts spell out the names of these ids, so SetUp checks both against the group
// database before a case runs.
constexpr gid_t Dialout = 20;
constexpr gid_t NoGroup = 65534;  // nobody's own group by the user database
constexpr uid_t Nobody = 65534;

// Gives an empty string for an id the database does not know, because getgrgid returns null there.
// That matches neither name SetUp looks for, so such a system skips the tests instead of reading
// through a null pointer.
std::string GroupName(gid_t id) {
    const group* found = getgrgid(id);
    return found != nullptr ? found->gr_name : "";
}

struct PermissionCase {
    const char* name;
    // A plain int, since gid_t could not hold -1 as a separate "no device" mark; it is cast only
    // after the check for a negative value.
    int deviceGroup;  // -1: no device there
    // The group the child process runs with. It may differ from what the database says of nobody,
    // and that difference is what tells a stale session from a user who never joined.
    gid_t sessionGroup;
    int language;
    const char* reason;
};

void PrintTo(const PermissionCase& c, std::ostream* out) {
    *out << c.name;
}

class PermissionHintTest : public ::testing::TestWithParam<PermissionCase> {
  protected:
    // Changing a file's owner and taking on another user both need root, so any other user skips.
    // A skip or a failed assertion here keeps the test body from running, but TearDown still runs.
    void SetUp() override {
        if (geteuid() != 0) GTEST_SKIP() << "needs root to give a session its groups";
        if (GroupName(Dialout) != "dialout" || GroupName(NoGroup) != "nogroup") {
            GTEST_SKIP() << "the group database is not Debian's";
        }
        // A writable array, because mkdtemp puts the random name in place of the X's. It creates
        // the folder with access for its owner alone, which would keep the unprivileged child from
        // reaching the file inside; hence the wider permissions below.
        char pattern[] = "/tmp/razidoziv-device-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        folder_ = pattern;
        // Anyone may look at the device, as in /dev.
        std::filesystem::permissions(folder_, std::filesystem::perms(0755));
    }
    void TearDown() override {
        std::error_code ignored;
        // folder_ is still empty when SetUp skipped or mkdtemp failed, and then there is nothing
        // to remove. The error code keeps a failed removal from throwing out of the teardown.
        if (!folder_.empty()) std::filesystem::remove_all(folder_, ignored);
    }
    std::string folder_;
};

TEST_P(PermissionHintTest, ReasonNamesGroupUserAndWhatToDo) {
    const PermissionCase& c = GetParam();
    const std::string device = folder_ + "/ttyUSB0";
    if (c.deviceGroup >= 0) {
        // An ordinary empty file stands in for the device. The temporary stream closes at the end
        // of this statement, so the file exists before chown gives it its group.
        std::ofstream(device) << "";
        ASSERT_EQ(chown(device.c_str(), 0, static_cast<gid_t>(c.deviceGroup)), 0);
    }
    // The refusal is handed over ready-made and the port is never opened. Only the device's group
    // is looked up from the path.
    const PassedOverPort port{3, device, OpenFailure::AccessDenied, "Permission denied", {}};
    const int language = c.language;

    // A child is used because giving up root applies to the whole process, and this one still
    // needs it for the cleanup and the next cases.
    const ChildOutcome outcome = RunInChild([&] { return PassedOverReason(port, language); },
                                            std::chrono::seconds(5), RunAs{Nobody, c.sessionGroup});

    ASSERT_TRUE(outcome.finished);
    // Checked before the text: a reason worked out with root's own identity would say nothing
    // about nobody's session.
    ASSERT_TRUE(outcome.dropped);
    EXPECT_EQ(outcome.output, c.reason);
}

// Three things decide the text: the device's group, the session's group and nobody's group in the
// database. With device group 65534 and session group 1, the database has nobody in nogroup but
// the session lacks it, so the advice is to log in again; with 65534 for both, membership is not
// the obstacle. Group 4242 is expected to have no name, so its number appears instead.
INSTANTIATE_TEST_SUITE_P(
    Sessions, PermissionHintTest,
    ::testing::Values(
        PermissionCase{"not_in_the_group", Dialout, NoGroup, 0,
                       "permission denied; the device belongs to the group dialout: add your "
                       "user to it (sudo adduser nobody dialout) and log in again"},
        PermissionCase{"not_in_the_group_simplified", Dialout, NoGroup, 1,
                       "没有权限，该设备属于 dialout 组，请将用户加入该组 (sudo adduser nobody "
                       "dialout) 后重新登录"},
        PermissionCase{"joined_but_session_older", NoGroup, 1, 0,
                       "permission denied; the device belongs to the group nogroup and you "
                       "(nobody) are in that group; log out and in again"},
        PermissionCase{"joined_but_session_older_simplified", NoGroup, 1, 1,
                       "没有权限，该设备属于 nogroup 组，您 (nobody) 已在该组中，请注销后重新登录"},
        PermissionCase{
            "joined_but_session_older_traditional", NoGroup, 1, 2,
            "沒有權限，該裝置屬於 nogroup 群組，您 (nobody) 已在該群組中，請登出後重新登入"},
        PermissionCase{"session_has_the_group", NoGroup, NoGroup, 0,
                       "permission denied; you (nobody) are in the device's group nogroup, but "
                       "the device does not let that group read and write it"},
        PermissionCase{"group_without_a_name", 4242, NoGroup, 0,
                       "permission denied; the device belongs to the group 4242: add your user "
                       "to it (sudo adduser nobody 4242) and log in again"},
        PermissionCase{"device_gone", -1, NoGroup, 2, "沒有權限"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace razidoziv::test
