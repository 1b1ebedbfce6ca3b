#pragma once

#include <compare>
#include <cstdint>
#include <string_view>

namespace razidoziv {

// A 128-bit digest of a text under a key drawn at random for each run (SipHash-2-4, 128-bit
// output): the compact stand-in for a line or an entry when a million of them are held against
// each other. Unless the key is known, no text can be made to share another's digest, so two
// texts with the same digest are taken as equal; by chance that happens once in 2^64 pairs.
struct Digest128 {
    std::uint64_t high = 0;
    std::uint64_t low = 0;
    auto operator<=>(const Digest128&) const = default;
};

class KeyedDigest {
  public:
    // A key from the system's source of randomness.
    KeyedDigest();
    KeyedDigest(std::uint64_t key0, std::uint64_t key1) : key0_(key0), key1_(key1) {}

    Digest128 Of(std::string_view text) const;

  private:
    std::uint64_t key0_ = 0;
    std::uint64_t key1_ = 0;
};

}  // namespace razidoziv
