/*
 * Hands out claims on serial devices so that two calls never work the same port. A successful
 * Claim gives a number, which Release takes to free the devices; a refused one writes the device
 * in the way to busy. An empty list asks for every port.
 */
#include <gtest/gtest.h>

#include "PortClaims.h"

namespace razidoziv::service {
namespace {

TEST(PortClaimsTest, APortHasOneCallAtATime) {
    PortClaims claims;
    std::string busy;
    const std::optional<int> five = claims.Claim({"/dev/ttyS4"}, busy);
    ASSERT_TRUE(five);
    EXPECT_TRUE(claims.Claim({"/dev/ttyUSB0"}, busy)) << "another port is free";
    // One held device refuses the whole list, free ones included.
    EXPECT_FALSE(claims.Claim({"/dev/ttyUSB1", "/dev/ttyS4"}, busy));
    EXPECT_EQ(busy, "/dev/ttyS4");
    claims.Release(*five);
    EXPECT_TRUE(claims.Claim({"/dev/ttyS4"}, busy)) << "free again once released";
}

TEST(PortClaimsTest, WorkOnEveryPortWaitsForNoneAndLetsNoneIn) {
    PortClaims claims;
    std::string busy;
    const std::optional<int> one = claims.Claim({"/dev/ttyS4"}, busy);
    ASSERT_TRUE(one);
    EXPECT_FALSE(claims.Claim({}, busy));
    EXPECT_EQ(busy, "/dev/ttyS4");
    claims.Release(*one);
    const std::optional<int> every = claims.Claim({}, busy);
    ASSERT_TRUE(every);
    // A marker text, so the empty busy below must have been written by Claim.
    busy = "unchanged";
    EXPECT_FALSE(claims.Claim({"/dev/ttyUSB0"}, busy));
    EXPECT_EQ(busy, "") << "every port is claimed";
    EXPECT_FALSE(claims.Claim({}, busy));
    claims.Release(*every);
    EXPECT_TRUE(claims.Empty());
}

}  // namespace
}  // namespace razidoziv::service
