/*
 * Resolves a user's folder from the environment, falling back to the effective user's password
 * entry for the home.
 */
#include "XdgUserFolder.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>

namespace razidoziv {

namespace {

std::string HomeFolder() {
    if (const char* home = std::getenv("HOME"); home != nullptr && home[0] == '/') return home;
    const passwd* user = getpwuid(geteuid());
    return user != nullptr && user->pw_dir != nullptr ? user->pw_dir : "";
}

}  // namespace

std::string XdgUserFolder(const char* variable, const char* underHome) {
    if (const char* own = std::getenv(variable); own != nullptr && own[0] == '/') return own;
    const std::string home = HomeFolder();
    // Without a home, underHome alone would name a folder at the root, such as /.config.
    return home.empty() ? std::string() : home + underHome;
}

}  // namespace razidoziv
