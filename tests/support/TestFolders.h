#pragma once

#include <filesystem>
#include <string>

namespace razidoziv::test {

// Whether a user of the test's own (neither the owner nor in the group of any folder on the
// way) may pass through every folder from the root to path. When not, stop names the first
// folder that keeps it out.
bool OthersReach(const std::filesystem::path& path, std::filesystem::path* stop = nullptr);

// Where the tests make their folders: the system's temporary folder (TMPDIR) when the test's
// operators can reach it, else /tmp, so that a folder opened for an operator needs nothing
// above it opened. Empty when neither can be reached.
std::filesystem::path TestFolderBase();

// A new folder named prefix-XXXXXX in TestFolderBase(), mode 0700; empty when it cannot be made.
std::filesystem::path MakeTestFolder(const std::string& prefix);

}  // namespace razidoziv::test
