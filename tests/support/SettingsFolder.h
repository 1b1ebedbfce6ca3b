#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "TestFolders.h"

namespace razidoziv::test {

// A private folder that stands first in XDG_CONFIG_DIRS while it lives, so the machine-wide
// settings land there and never in the machine's own folder; its "own" folder stands in
// XDG_CONFIG_HOME, so an operator's settings never come from or go to the real home.
class SettingsFolder {
  public:
    SettingsFolder() {
        if (const char* old = std::getenv("XDG_CONFIG_DIRS")) oldDirs_ = old;
        if (const char* old = std::getenv("XDG_CONFIG_HOME")) oldHome_ = old;
        path_ = MakeTestFolder("razidoziv");
        if (path_.empty()) {
            ADD_FAILURE() << "cannot make a settings folder";
            return;
        }
        // A second folder that must stay untouched: only the first one is the store.
        std::filesystem::create_directory(path_ / "second");
        const std::string dirs = path_.string() + ":" + (path_ / "second").string();
        setenv("XDG_CONFIG_DIRS", dirs.c_str(), 1);
        std::filesystem::create_directory(path_ / "own");
        setenv("XDG_CONFIG_HOME", (path_ / "own").c_str(), 1);
    }
    ~SettingsFolder() {
        PutBack("XDG_CONFIG_DIRS", oldDirs_);
        PutBack("XDG_CONFIG_HOME", oldHome_);
        std::error_code ignored;
        if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
    }
    SettingsFolder(const SettingsFolder&) = delete;
    SettingsFolder& operator=(const SettingsFolder&) = delete;

    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path file() const { return path_ / "TELQUIN" / "RaziDoziv.conf"; }
    std::filesystem::path secondFile() const {
        return path_ / "second" / "TELQUIN" / "RaziDoziv.conf";
    }
    // The operator's own store.
    std::filesystem::path ownFile() const { return path_ / "own" / "TELQUIN" / "RaziDoziv.conf"; }

    // Writes the settings file as an administrator would with a text editor.
    void Write(const std::string& text) const {
        std::filesystem::create_directories(file().parent_path());
        std::ofstream out(file(), std::ios::binary | std::ios::trunc);
        out << text;
        ASSERT_TRUE(out.good()) << "cannot write " << file();
    }

    // The machine-wide store as a package installs it, whatever the test's umask made of it:
    // everyone may read it and pass through to it.
    void OpenMachineStore() const {
        std::error_code ignored;
        for (const auto& folder : {path_, path_ / "TELQUIN"}) {
            std::filesystem::permissions(folder, std::filesystem::perms(0755), ignored);
        }
        std::filesystem::permissions(file(), std::filesystem::perms(0644), ignored);
    }

    std::string Read() const {
        std::ifstream in(file(), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    // True when any file was written below the folder.
    bool HoldsAnyFile() const {
        std::error_code error;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(path_, error)) {
            if (entry.is_regular_file()) return true;
        }
        return false;
    }

  private:
    static void PutBack(const char* name, const std::optional<std::string>& old) {
        if (old) {
            setenv(name, old->c_str(), 1);
        } else {
            unsetenv(name);
        }
    }

    std::filesystem::path path_;
    std::optional<std::string> oldDirs_;
    std::optional<std::string> oldHome_;
};

}  // namespace razidoziv::test
