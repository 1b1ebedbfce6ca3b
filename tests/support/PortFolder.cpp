/*
 * Makes a private folder and names it in RAZIDOZIV_PORT_DIR, a variable of the whole process, so
 * nested objects must end in the reverse order of their making for the first value to come back.
 * Links made through Link go with the folder at destruction.
 */
#include "PortFolder.h"

#include "TestFolders.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace razidoziv::test {

PortFolder::PortFolder() {
    if (const char* old = std::getenv("RAZIDOZIV_PORT_DIR")) oldDir_ = old;
    // The constructor cannot return early, so the checks run in a function that can.
    [this] {
        path_ = MakeTestFolder("razidoziv-ports").string();
        ASSERT_FALSE(path_.empty()) << "cannot make a folder for the ports";
        ASSERT_EQ(setenv("RAZIDOZIV_PORT_DIR", path_.c_str(), 1), 0);
    }();
}

PortFolder::~PortFolder() {
    if (oldDir_) {
        setenv("RAZIDOZIV_PORT_DIR", oldDir_->c_str(), 1);
    } else {
        unsetenv("RAZIDOZIV_PORT_DIR");
    }
    if (path_.empty()) return;
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

std::string PortFolder::PortPath(int port) const {
    return path_ + "/COM" + std::to_string(port);
}

void PortFolder::Link(int port, const std::string& target) {
    const std::string link = PortPath(port);
    // symlink fails when the name exists, so an earlier link is removed first; for a port not
    // linked yet, unlink just fails and changes nothing.
    unlink(link.c_str());
    ASSERT_EQ(symlink(target.c_str(), link.c_str()), 0) << "cannot link " << link;
}

}  // namespace razidoziv::test
