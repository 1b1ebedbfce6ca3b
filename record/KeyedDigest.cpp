// SipHash-2-4 with its 128-bit output, as Aumasson and Bernstein define it.
#include "KeyedDigest.h"

#include <random>

namespace razidoziv {

namespace {

// Bits must lie between 1 and 63: at 0 the right shift would be by 64, the word's whole width,
// which C++ leaves undefined.
constexpr std::uint64_t Rotated(std::uint64_t value, int bits) {
    return (value << bits) | (value >> (64 - bits));
}

struct State {
    std::uint64_t v0, v1, v2, v3;

    void Rounds(int count) {
        for (int i = 0; i < count; ++i) {
            v0 += v1;
            v1 = Rotated(v1, 13);
            v1 ^= v0;
            v0 = Rotated(v0, 32);
            v2 += v3;
            v3 = Rotated(v3, 16);
            v3 ^= v2;
            v0 += v3;
            v3 = Rotated(v3, 21);
            v3 ^= v0;
            v2 += v1;
            v1 = Rotated(v1, 17);
            v1 ^= v2;
            v2 = Rotated(v2, 32);
        }
    }

    // The word goes into v3 before the two rounds and into v0 after them, so words must be taken
    // in the text's order.
    void Take(std::uint64_t word) {
        v3 ^= word;
        Rounds(2);
        v0 ^= word;
    }

    std::uint64_t Folded() const { return v0 ^ v1 ^ v2 ^ v3; }
};

// Eight bytes as a little-endian word, whatever the machine's order.
std::uint64_t Word(const unsigned char* bytes, std::size_t count) {
    // Bytes past count stay zero, and a count of 0 reads nothing: the bytes 01 02 give 0x0201.
    std::uint64_t word = 0;
    for (std::size_t i = 0; i < count; ++i) word |= static_cast<std::uint64_t>(bytes[i]) << (8 * i);
    return word;
}

std::uint64_t Drawn(std::random_device& source) {
    // The shift binds tighter than the ^, so one draw fills the upper 32 bits and the other the
    // lower.
    return static_cast<std::uint64_t>(source()) << 32 ^ source();
}

}  // namespace

KeyedDigest::KeyedDigest() {
    std::random_device source;
    key0_ = Drawn(source);
    key1_ = Drawn(source);
}

Digest128 KeyedDigest::Of(std::string_view text) const {
    State state{key0_ ^ 0x736f6d6570736575ull, key1_ ^ 0x646f72616e646f6dull ^ 0xee,
                key0_ ^ 0x6c7967656e657261ull, key1_ ^ 0x7465646279746573ull};
    const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
    // A text of 19 bytes has whole = 16: two full words, then a tail of three bytes.
    const std::size_t whole = text.size() / 8 * 8;
    for (std::size_t at = 0; at < whole; at += 8) state.Take(Word(bytes + at, 8));
    // The tail is at most seven bytes, so the top byte is free for the length modulo 256. A text
    // of 16 bytes, or an empty one, still takes this word, with the length alone in it.
    state.Take(Word(bytes + whole, text.size() - whole) | static_cast<std::uint64_t>(text.size())
                                                              << 56);
    state.v2 ^= 0xee;
    state.Rounds(4);
    Digest128 digest;
    digest.low = state.Folded();
    // The second half goes on from the state that gave the first, so low must be folded before
    // this line changes v1.
    state.v1 ^= 0xdd;
    state.Rounds(4);
    digest.high = state.Folded();
    return digest;
}

}  // namespace razidoziv
