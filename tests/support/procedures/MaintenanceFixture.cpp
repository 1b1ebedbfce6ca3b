#include "MaintenanceFixture.h"

#include "ProgramStateGuard.h"
#include "SerialPort.h"
#include "Texts.h"

namespace razidoziv::test {

void MaintenanceTest::SetUp() {
    ASSERT_FALSE(store.path().empty()) << "cannot make a settings folder";
    ASSERT_FALSE(records.path().empty());
    ASSERT_TRUE(BuildTextTable());
    ResetProgramState();
    // Must follow the reset, which puts the system's record folders back.
    records.Use();
    lineTime.emplace();
}

void MaintenanceTest::TearDown() {
    // The port is closed by this reset while the modules still run; they stop afterwards.
    ResetProgramState();
    for (auto& module : modules) module->Stop();
}

sim::PtyModule& MaintenanceTest::PlugModule(int port, sim::ModuleConfig config) {
    // Set whatever the caller's config says, as a pseudo-terminal lets only the speed be compared.
    config.compareSpeedOnly = true;
    modules.push_back(std::make_unique<sim::PtyModule>(std::move(config)));
    sim::PtyModule& module = *modules.back();
    lineTime->Watch(module);
    std::string error;
    EXPECT_TRUE(module.Start(error)) << error;
    ports.Link(port, module.TerminalPath());
    return module;
}

void MaintenanceTest::KnowPlace(int port, const std::string& settings, int index) {
    ScanSettings = {port, settings, index};
}

TScanSettings MaintenanceTest::StoredPlace() {
    // LoadSettings overwrites the program's own variables, so the place and language are kept here
    // and put back once the stored place has been copied.
    const TScanSettings inMemory = ScanSettings;
    const std::string name = LanguageName;
    const int language = LanguageIndex;
    LoadSettings();
    const TScanSettings stored = ScanSettings;
    ScanSettings = inMemory;
    LanguageName = name;
    LanguageIndex = language;
    return stored;
}

ModuleSerialDevice& MaintenanceTest::UseModuleDevices() {
    auto device = std::make_unique<ModuleSerialDevice>(clock);
    ModuleSerialDevice& kept = *device;
    // Ownership moves away here, so the returned reference lasts only until the device is replaced
    // or dropped, as a reset does.
    UseSerialDevice(std::move(device));
    UseClock(&clock);
    return kept;
}

std::vector<std::string> Payloads(const std::vector<sim::ReceivedFrame>& log) {
    std::vector<std::string> payloads;
    for (const sim::ReceivedFrame& frame : log) payloads.push_back(frame.payload.substr(0, 3));
    return payloads;
}

::testing::AssertionResult ClearOnlyAfterValidSerial(const std::vector<sim::ReceivedFrame>& log,
                                                     bool validS01) {
    for (std::size_t i = 0; i < log.size(); ++i) {
        // Matches payloads that begin with F06, whatever follows.
        if (log[i].payload.rfind("F06", 0) != 0) continue;
        if (i == 0) return ::testing::AssertionFailure() << "F06 is the first frame";
        const sim::ReceivedFrame& before = log[i - 1];
        // The frame directly before must be an answered S01, so each clear needs its own: S01, F06
        // passes, but S01, F06, F06 fails at frame 2. A log without F06 passes whatever validS01
        // says.
        if (before.payload != "S01" || !before.answered || !validS01) {
            return ::testing::AssertionFailure()
                   << "F06 at frame " << i << " follows " << before.payload
                   << (before.answered ? " (answered" : " (unanswered")
                   << (validS01 ? ")" : ", invalid reply)");
        }
    }
    return ::testing::AssertionSuccess();
}

}  // namespace razidoziv::test
