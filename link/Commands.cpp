#include "Commands.h"

namespace razidoziv {
namespace {

constexpr std::size_t FieldStart = 4;  // position 5, counting the start byte as position 1

}  // namespace

std::string ReplyField(const std::string& reply, std::size_t length) {
    if (reply.size() <= FieldStart) return {};
    return reply.substr(FieldStart, length);
}

}  // namespace razidoziv
