/*
 * Measures what the test process uses (CPU time, descriptors, heap) and, at the end of a test on
 * these fixtures, checks that F06 was sent directly behind S01. The scripted fixture cuts the
 * tool's written bytes into payloads and checks their order; the module fixture checks the
 * simulated modules' logs instead. Teardown of a scripted test closes the port and stops the
 * script before reading what arrived.
 */
#include "FaultFixture.h"

#include <dirent.h>
#include <malloc.h>

#include "Frame.h"
#include "SerialPort.h"

// Present only when a sanitizer's allocator runs the heap; glibc's counts are empty then.
extern "C" std::size_t __sanitizer_get_current_allocated_bytes() __attribute__((weak));

namespace razidoziv::test {

double ProcessCpuMs() {
    timespec used{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &used);
    return static_cast<double>(used.tv_sec) * 1000.0 + static_cast<double>(used.tv_nsec) / 1e6;
}

// Gives -1 if the folder cannot be opened, so a caller comparing two counts should rule that out
// first.
int OpenDescriptorCount() {
    DIR* folder = opendir("/proc/self/fd");
    if (folder == nullptr) return -1;
    int count = 0;
    while (const dirent* entry = readdir(folder)) {
        if (entry->d_name[0] != '.') ++count;
    }
    closedir(folder);
    return count - 1;  // the folder's own descriptor
}

std::size_t HeapInUse() {
    // A weak symbol that nothing defines has a null address, so this tells whether the call below
    // can be made.
    if (__sanitizer_get_current_allocated_bytes != nullptr) {
        return __sanitizer_get_current_allocated_bytes();
    }
    return mallinfo2().uordblks;
}

std::vector<std::string> RequestPayloads(const Bytes& wire) {
    std::vector<std::string> payloads;
    std::string frame;
    for (std::uint8_t value : wire) {
        // A start byte drops an unfinished frame, so its bytes never run into the next one.
        if (value == FrameStart) frame.clear();
        frame += static_cast<char>(value);
        if (value != FrameEnd) continue;
        if (frame.size() >= 4 && static_cast<std::uint8_t>(frame[0]) == FrameStart) {
            // The 4 are the start byte, two digits and the end byte: 7 bytes around S01 give
            // substr(1, 3).
            payloads.push_back(frame.substr(1, frame.size() - 4));
        }
        frame.clear();
    }
    return payloads;
}

::testing::AssertionResult ClearOnlyAfterSerialRequest(const std::vector<std::string>& payloads) {
    for (std::size_t i = 0; i < payloads.size(); ++i) {
        if (payloads[i].rfind("F06", 0) != 0) continue;
        // One S01 covers one F06: S01, F06, F06 fails at request 2.
        if (i == 0 || payloads[i - 1] != "S01") {
            return ::testing::AssertionFailure() << "F06 at request " << i << " follows "
                                                 << (i == 0 ? "nothing" : payloads[i - 1]);
        }
    }
    return ::testing::AssertionSuccess();
}

void FaultTest::TearDown() {
    for (std::size_t i = 0; i < modules.size(); ++i) {
        EXPECT_TRUE(ClearOnlyAfterValidSerial(modules[i]->Log(), true)) << "module " << i;
    }
    MaintenanceTest::TearDown();
}

void FaultTest::PlugBack(sim::PtyModule& module, int port) {
    module.Configure([](sim::ModuleConfig& config) { config.faults.hangUpAfterFrames = -1; });
    std::string error;
    ASSERT_TRUE(module.Start(error)) << error;
    // Linked after Start, because the restarted module has a new terminal path.
    ports.Link(port, module.TerminalPath());
}

void ScriptedLineTest::SetUp() {
    script_.UseClock([this] { return time_.NowMs(); });
    time_.Watch(script_);
    pty_.Open();
    ASSERT_FALSE(HasFatalFailure());
    ports_.Link(LinePort, pty_.terminalPath());
    ASSERT_FALSE(HasFatalFailure());
    window_.LastReply = "previous";
}

void ScriptedLineTest::TearDown() {
    CloseCommPort();
    script_.Stop();
    EXPECT_FALSE(script_.WritesFailed());
    EXPECT_TRUE(ClearOnlyAfterSerialRequest(RequestPayloads(script_.Received())));
}

void ScriptedLineTest::OpenPort() {
    ASSERT_TRUE(OpenCommPort(LinePort, "19200,e,8,1"));
}

}  // namespace razidoziv::test
