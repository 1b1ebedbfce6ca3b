#include "Commands.h"

#include "Frame.h"

namespace razidoziv {
namespace {

constexpr std::size_t FieldStart = 4;  // position 5, counting the start byte as position 1

}  // namespace

std::string ReplyField(const std::string& reply, std::size_t length) {
    if (reply.size() <= FieldStart) return {};
    return reply.substr(FieldStart, length);
}

bool RequestSerial() {
    return Transact(CmdSerial) && ReplyLength == SerialReplyLength;
}

bool RequestVersion() {
    return Transact(CmdVersion);
}

bool RequestCustomer() {
    return Transact(CmdCustomer);
}

bool RequestClear() {
    return Transact(CmdClear);
}

std::string SerialNumberField() {
    return ReplyField(LastReply, SerialFieldLength);
}

std::string VersionField() {
    return ReplyField(LastReply, VersionFieldLength);
}

std::string CustomerField() {
    return ReplyField(LastReply, CustomerFieldLength);
}

}  // namespace razidoziv
