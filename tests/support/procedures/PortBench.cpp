#include "PortBench.h"

#include <string>

#include "Texts.h"

namespace razidoziv::test {

void PortBenchTest::SetUp() {
    ASSERT_FALSE(store.path().empty()) << "cannot make a settings folder";
    ASSERT_TRUE(BuildTextTable());
}

void PortBenchTest::TearDown() {
    for (auto& module : modules) module->Stop();
}

sim::PtyModule& PortBenchTest::PlugModule(int port, sim::ModuleConfig config) {
    config.compareSpeedOnly = true;
    modules.push_back(std::make_unique<sim::PtyModule>(std::move(config)));
    sim::PtyModule& module = *modules.back();
    std::string error;
    EXPECT_TRUE(module.Start(error)) << error;
    ports.Link(port, module.TerminalPath());
    return module;
}

}  // namespace razidoziv::test
