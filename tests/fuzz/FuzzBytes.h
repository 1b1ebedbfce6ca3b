#pragma once

#include <algorithm>
#include <cstddef>
#include <string>
#include <string_view>

namespace razidoziv::fuzz {

// A fuzz input taken apart as a target needs it: byte by byte (zero once it runs out), or in
// pieces up to a 0xFF byte, which no UTF-8 text holds.
class InputBytes {
  public:
    explicit InputBytes(std::string_view input) : input_(input) {}

    bool AtEnd() const { return at_ >= input_.size(); }

    unsigned Next() {
        if (at_ >= input_.size()) return 0;
        return static_cast<unsigned char>(input_[at_++]);
    }

    // The next piece up to a 0xFF byte (or the end), the 0xFF passed over.
    std::string Piece() {
        if (at_ >= input_.size()) return {};
        const std::size_t end = std::min(input_.find('\xFF', at_), input_.size());
        std::string piece(input_.substr(at_, end - at_));
        at_ = std::min(end + 1, input_.size());
        return piece;
    }

  private:
    std::string_view input_;
    std::size_t at_ = 0;
};

}  // namespace razidoziv::fuzz
