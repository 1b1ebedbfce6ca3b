#pragma once

#include <atomic>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "MarlokModule.h"

namespace razidoziv::sim {

// Plays a MarlokModule on the master side of a pseudo-terminal, on a thread of its own.
// It keeps the terminal side open itself, so the tool may open and close it at will, and
// reads the line settings from it when a frame comes in.
class PtyModule {
  public:
    explicit PtyModule(ModuleConfig config);
    ~PtyModule();  // stops

    bool Start(std::string& error);
    void Stop();
    // Ends the pseudo-terminal as a module pulled out would; the tool's reads then fail.
    // Start may be called again afterwards: the module is plugged in anew.
    void HangUp();
    // True once the module hung up, on request or by its fault switch, until it starts again.
    bool HungUp() const { return hungUp_; }

    const std::string& TerminalPath() const { return terminalPath_; }
    // Makes linkPath a symbolic link to the terminal, replacing what was there.
    bool LinkAs(const std::string& linkPath);

    // Where the module learns the line's settings instead of from the terminal, which only
    // shows the speed; nothing means the line is in a state no module would answer on. Set
    // before Start.
    void FollowLine(std::function<std::optional<LineSettings>()> source) {
        lineSource_ = std::move(source);
    }

    std::vector<ReceivedFrame> Log();
    std::string CustomerRegister();
    // Changes the module while it runs.
    template <typename F>
    void Configure(F change) {
        std::lock_guard lock(mutex_);
        change(module_.config());
    }

  private:
    void Serve();
    bool Deaf();
    void TakeBytes(const std::uint8_t* bytes, std::size_t count);
    bool Deliver(const ModuleAnswer& answer);
    bool WriteToLine(const std::vector<std::uint8_t>& bytes);
    void AwaitTerminalRead();
    void CloseEnds();

    std::mutex mutex_;
    MarlokModule module_;
    std::function<std::optional<LineSettings>()> lineSource_;
    int master_ = -1;
    int terminal_ = -1;
    std::string terminalPath_;
    std::vector<std::string> links_;
    std::thread thread_;
    std::atomic<bool> running_{false};
    std::atomic<bool> hungUp_{false};
};

}  // namespace razidoziv::sim
