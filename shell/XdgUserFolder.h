#pragma once

#include <string>

namespace razidoziv {

// A user's folder by the XDG rules: the variable when it holds an absolute path (a relative
// one is invalid and ignored), else underHome in the home folder; empty when there is no home.
// XdgUserFolder("XDG_DATA_HOME", "/.local/share") is where desktops keep a user's data.
std::string XdgUserFolder(const char* variable, const char* underHome);

}  // namespace razidoziv
