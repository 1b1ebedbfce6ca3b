// The digest record --verify holds a million lines by: SipHash-2-4 with its 128-bit output, as
// the reference implementation's vectors give it (key 00 01 ... 0F, message 00 01 ... of the
// length), and a digest that changes with any byte and with the key.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <string>

#include "KeyedDigest.h"

namespace razidoziv::test {
namespace {

// The reference's key, its bytes read little endian.
const KeyedDigest Reference(0x0706050403020100ull, 0x0F0E0D0C0B0A0908ull);

std::string Message(std::size_t length) {
    std::string message;
    for (std::size_t i = 0; i < length; ++i) message += static_cast<char>(i);
    return message;
}

// The digest's sixteen bytes in the reference's order: the first word, then the second, each
// little endian.
std::string Bytes(const Digest128& digest) {
    std::string hex;
    char byte[3];
    for (const std::uint64_t word : {digest.low, digest.high}) {
        for (int i = 0; i < 8; ++i) {
            std::snprintf(byte, sizeof byte, "%02x", static_cast<unsigned>(word >> (8 * i) & 0xFF));
            hex += byte;
        }
    }
    return hex;
}

TEST(KeyedDigestTest, GivesTheReferenceVectors) {
    const struct {
        const char* name;
        std::size_t length;
        const char* digest;
    } Vectors[] = {
        {"empty", 0, "a3817f04ba25a8e66df67214c7550293"},
        {"one byte", 1, "da87c1d86b99af44347659119b22fc45"},
    };
    for (const auto& vector : Vectors) {
        SCOPED_TRACE(vector.name);
        EXPECT_EQ(Bytes(Reference.Of(Message(vector.length))), vector.digest);
    }
}

TEST(KeyedDigestTest, AnyByteAndTheKeyChangeIt) {
    const std::string line = "2026-12-15T08:00:01.200Z,root,bench-7,command line,COM3";
    const Digest128 digest = Reference.Of(line);
    for (std::size_t i = 0; i < line.size(); ++i) {
        std::string changed = line;
        changed[i] ^= 0x01;
        EXPECT_NE(Reference.Of(changed), digest) << i;
    }
    EXPECT_NE(Reference.Of(line + '\0'), digest);
    EXPECT_NE(KeyedDigest(0x0706050403020100ull, 0x0F0E0D0C0B0A0909ull).Of(line), digest);
    EXPECT_EQ(Reference.Of(std::string(line)), digest);
}

}  // namespace
}  // namespace razidoziv::test
