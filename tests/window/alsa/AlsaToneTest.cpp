// The tone through the ALSA library opened at the first tone, on ALSA's null device: the
// machine running the tests need not have a sound card.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "Tone.h"

namespace razidoziv {
namespace {

TEST(AlsaToneTest, SoundsOnTheDefaultDeviceThroughTheLibraryOpenedAtTheFirstTone) {
    const std::filesystem::path config =
        std::filesystem::temp_directory_path() / ("alsa-null-" + std::to_string(getpid()));
    {
        std::ofstream file(config);
        file << "pcm.!default { type null }\n";
        ASSERT_TRUE(file.good());
    }
    // Read by ALSA when the first device is opened, which is in this test.
    ASSERT_EQ(setenv("ALSA_CONFIG_PATH", config.c_str(), 1), 0);
    EXPECT_TRUE(PlatformTone(1000, 30));
    EXPECT_TRUE(PlatformTone(300, 30));
    std::filesystem::remove(config);
}

}  // namespace
}  // namespace razidoziv
