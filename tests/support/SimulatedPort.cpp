/*
 * Start makes the folder, then the module, and links the module into the folder as COMn. The
 * destructor goes the other way, so the module is gone before its folder is.
 */
#include "SimulatedPort.h"

#include <gtest/gtest.h>

#include <string>

namespace razidoziv::test {

sim::ModuleConfig SimulatedPort::DefaultConfig() {
    sim::ModuleConfig config;
    config.line = {19200, 'e', 8, 1};
    config.compareSpeedOnly = true;
    return config;
}

SimulatedPort::~SimulatedPort() {
    module_.reset();
    folder_.reset();
}

void SimulatedPort::Start(sim::ModuleConfig config, int port, LineTime* time) {
    port_ = port;
    folder_ = std::make_unique<PortFolder>();
    // A failed assertion in PortFolder ends only its own function; a folder that was not made
    // shows here as an empty path.
    ASSERT_FALSE(folder_->path().empty());
    module_ = std::make_unique<sim::PtyModule>(std::move(config));
    if (time != nullptr) time->Watch(*module_);
    std::string error;
    ASSERT_TRUE(module_->Start(error)) << error;
    ASSERT_TRUE(module_->LinkAs(folder_->PortPath(port)));
}

}  // namespace razidoziv::test
