// The driver tests run only inside scripts/driver-test's machine, which names the device.
#include <gtest/gtest.h>

#include <cstdio>

#include "GuestLine.h"

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    if (!razidoziv::test::ReadGuest()) {
        std::fprintf(stderr,
                     "driver_tests: run by scripts/driver-test inside its machine "
                     "(DRIVER_TEST_DEVICE and the rest are not set)\n");
        return 2;
    }
    return RUN_ALL_TESTS();
}
