#pragma once

#include <optional>
#include <string>

namespace razidoziv::test {

// A private folder of port links, named by RAZIDOZIV_PORT_DIR while it lives.
class PortFolder {
  public:
    PortFolder();   // creates the folder and sets RAZIDOZIV_PORT_DIR; asserts on failure
    ~PortFolder();  // removes it and puts the variable back as it was

    const std::string& path() const { return path_; }
    std::string PortPath(int port) const;  // path + "/COM" + port
    // COMn becomes a link to target.
    void Link(int port, const std::string& target);

  private:
    std::string path_;
    std::optional<std::string> oldDir_;
};

}  // namespace razidoziv::test
