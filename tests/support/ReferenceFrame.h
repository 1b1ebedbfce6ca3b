#pragma once

#include <cstdio>
#include <string>

namespace razidoziv::test {

// The frame of a payload as the module sends it, summed here rather than by the code under
// test: 0x0F, the payload, the XOR of 0x0F and every payload byte as two upper-case hex
// digits, 0x0D.
inline std::string Framed(const std::string& payload) {
    unsigned sum = 0x0F;
    for (unsigned char c : payload) sum ^= c;
    char digits[3];
    std::snprintf(digits, sizeof digits, "%02X", sum);
    return "\x0F" + payload + digits + "\r";
}

}  // namespace razidoziv::test
