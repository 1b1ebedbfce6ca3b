/*
 * Holds the description of the guest machine and the helpers that watch its device. ReadGuest
 * fills the one shared guest object from the environment, and Guest hands out a reference to it,
 * so ReadGuest has to run first. AskHost passes a command to the host through files in the results
 * folder and uses AwaitPath to learn that it was taken.
 */
#include "GuestLine.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

namespace razidoziv::test {
namespace {

GuestLine guest;

// An unset variable reads the same as an empty one, so ReadGuest needs only one check for both.
std::string Variable(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr ? value : "";
}

}  // namespace

const GuestLine& Guest() {
    return guest;
}

bool ReadGuest() {
    guest.device = Variable("DRIVER_TEST_DEVICE");
    guest.name = Variable("DRIVER_TEST_NAME");
    // atoi gives 0 for empty text or text without a leading number, which the port > 0 check below
    // turns down.
    guest.port = std::atoi(Variable("DRIVER_TEST_PORT").c_str());
    guest.line = Variable("DRIVER_TEST_LINE");
    // Each chip's module has a serial number of its own, so both can be named at once.
    guest.serial = Variable("DRIVER_TEST_SERIAL");
    // With this fallback the serial is never empty, which is why the final check leaves it out.
    if (guest.serial.empty()) guest.serial = "MK200417";
    guest.results = Variable("DRIVER_TEST_RESULTS");
    guest.silentFlag = Variable("DRIVER_TEST_SILENT_FLAG");
    guest.lateFlag = Variable("DRIVER_TEST_LATE_FLAG");
    guest.deafFlag = Variable("DRIVER_TEST_DEAF_FLAG");
    return !guest.device.empty() && !guest.name.empty() && guest.port > 0 && !guest.line.empty() &&
           !guest.results.empty() && !guest.silentFlag.empty() && !guest.lateFlag.empty() &&
           !guest.deafFlag.empty();
}

// The host looks for requests in the shared folder and deletes each once it has run it.
bool AskHost(const std::string& command) {
    static int number = 0;
    const std::string folder = guest.results + "/requests";
    std::filesystem::create_directories(folder);
    const std::string name = folder + "/" + std::to_string(++number);
    {
        // Written under another name and renamed after the stream is closed, so the numbered file
        // appears with its whole command in it.
        std::ofstream request(name + ".part");
        request << command << "\n";
        if (!request) return false;
    }
    std::filesystem::rename(name + ".part", name);
    return AwaitPath(name, false, std::chrono::seconds(30));
}

bool AwaitPath(const std::string& path, bool present, std::chrono::seconds limit) {
    const auto end = std::chrono::steady_clock::now() + limit;
    for (;;) {
        // lstat looks at a link itself, so a link whose target is gone still counts as present.
        struct stat info {};
        if ((lstat(path.c_str(), &info) == 0) == present) return true;
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

int DescriptorsOn(const std::string& path) {
    int count = 0;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd", error)) {
        const std::string target = std::filesystem::read_symlink(entry.path(), error).string();
        // A removed device reads as "/dev/ttyUSB0 (deleted)", so the start of the target is
        // compared, not the whole.
        if (!error && target.rfind(path, 0) == 0) ++count;
    }
    return count;
}

bool DeviceSettings(const std::string& device, termios& settings) {
    // O_NONBLOCK keeps open from waiting for a carrier, and O_NOCTTY keeps the device from
    // becoming the controlling terminal.
    const int fd = open(device.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return false;
    const bool read = tcgetattr(fd, &settings) == 0;
    close(fd);
    return read;
}

}  // namespace razidoziv::test
