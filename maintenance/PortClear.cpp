#include "PortClear.h"

#include <algorithm>

#include "ClearRecord.h"
#include "Commands.h"
#include "Procedure.h"
#include "ProgramSignals.h"
#include "Texts.h"
#include "Translation.h"

namespace razidoziv {
namespace {

constexpr int ClearTries = 2;

// What F06 writes into the register: the asterisks that follow its command code.
constexpr std::string_view ClearWrites = CmdClear.substr(CommandCodeLength);
// Where the register starts in a reply (position 5; the start byte is position 1), and the
// checksum digits and end byte that close the reply.
constexpr std::size_t RegisterStart = 1 + CommandCodeLength;
constexpr std::size_t ReplyClose = 3;

// The words of OutcomeNotRecordedHint: cleared, then not cleared.
constexpr const char* NotRecordedWords[2] = {
    QT_TRANSLATE_NOOP(
        "PortClear",
        "The register was cleared, but the record of clears could not take the clear's outcome."),
    QT_TRANSLATE_NOOP(
        "PortClear",
        "The register was not cleared, and the record of clears could not take the clear's "
        "outcome.")};

void Fail(ClearAttempt& attempt, ClearReason reason, std::string detail) {
    attempt.cleared = false;
    attempt.reason = Stored(reason);
    attempt.detail = std::move(detail);
}

// The module's bytes in a line of words: as the window shows them, on one line.
std::string Shown(const std::string& bytes, int language) {
    std::string text = DecodeText(bytes, language);
    for (char& c : text) {
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = '?';
    }
    return text;
}

// A reply to the command came after its try gave up but before anything else was asked: it
// can be no other request's.
bool CameLate(const PortLink& link, std::string_view command) {
    return std::any_of(
        link.cameLate.begin(), link.cameLate.end(), [command](const LateReply& late) {
            return late.beforeNext && CommandCode(late.command) == CommandCode(command);
        });
}

// How far the clear had gone when the signal stopped it, in the record's words.
std::string InterruptedDetail(const ClearAttempt& attempt, int signal) {
    const std::string by = "interrupted by " + EndingSignalName(signal);
    if (attempt.confirmed) {
        return by +
               " after the module confirmed F06, before the register was read back: the register "
               "may be cleared";
    }
    if (attempt.clearSent) {
        return by + " after F06 went out, before the module answered: the register may be cleared";
    }
    return by + " before F06 went out: nothing was cleared";
}

// True when an ending signal came: the clear goes no further, and says how far it went.
bool Interrupted(ClearAttempt& attempt) {
    const int signal = EndingSignalNoted();
    if (signal == 0) return false;
    Fail(attempt, ClearReason::Interrupted, InterruptedDetail(attempt, signal));
    return true;
}

// Each try checks that the same module still answers before the register is written.
Task<bool> SendClear(PortLink& link, const std::string& serial, int language,
                     ClearAttempt& attempt) {
    bool answered = false;
    for (int i = 0; i < ClearTries; ++i) {
        co_await PauseBeforeCommand(link);
        if (Interrupted(attempt)) co_return false;
        const bool serialRead = co_await RequestSerial(link);
        if (Interrupted(attempt)) co_return false;
        if (!serialRead) continue;
        answered = true;
        const std::string heard = SerialNumberField(link);
        if (heard != serial) {
            Fail(attempt, ClearReason::OtherModule,
                 "another module answers on the port: " + Shown(heard, language));
            co_return false;
        }
        co_await PauseBeforeCommand(link);
        if (Interrupted(attempt)) co_return false;
        attempt.clearSent = true;
        const bool confirmed = co_await RequestClear(link);
        if (confirmed) co_return true;
        if (Interrupted(attempt)) co_return false;
    }
    if (!answered) {
        Fail(attempt, ClearReason::NoAnswer, "the module no longer answers");
    } else if (CameLate(link, CmdClear)) {
        Fail(attempt, ClearReason::LateConfirmation,
             "the confirmation of the clear came after its time: the register may be cleared");
    } else {
        Fail(attempt, ClearReason::NoConfirmation, "the module did not confirm the clear");
    }
    co_return false;
}

// The register read again on the same port, after the pause before a command.
Task<bool> ReadBack(PortLink& link, int language, ClearAttempt& attempt) {
    attempt.readBack = true;
    co_await PauseBeforeCommand(link);
    if (Interrupted(attempt)) co_return false;
    const bool read = co_await RequestCustomer(link);
    if (Interrupted(attempt)) co_return false;
    if (!read) {
        Fail(attempt, ClearReason::NoReadBack, "not cleared: the register could not be read back");
        co_return false;
    }
    attempt.readBackField = RegisterBytesRead(link);
    if (!ReadsBackCleared(attempt.readBackField)) {
        Fail(attempt, ClearReason::ReadBackDifferent,
             "not cleared: the register reads back \"" + Shown(attempt.readBackField, language) +
                 "\" (" + ClearRecordHex(attempt.readBackField) + ")");
        co_return false;
    }
    co_return true;
}

}  // namespace

ClearResult ResultOf(const ClearAttempt& attempt) {
    ClearResult result;
    const bool interrupted = FromStored<ClearReason>(attempt.reason) == ClearReason::Interrupted;
    if (attempt.cleared) {
        result.kind = ClearResult::Kind::Cleared;
    } else if (attempt.confirmed && !interrupted) {
        result.kind = ClearResult::Kind::NotCleared;
    } else {
        result.kind = ClearResult::Kind::Failed;
    }
    // Nothing was checked of a clear the module never confirmed, nor read back of one
    // interrupted.
    if (attempt.readBack && !interrupted) {
        result.check = ClearCheck::ReadBack;
    } else if (attempt.confirmed) {
        result.check = ClearCheck::ModuleConfirmed;
    }
    result.reason = attempt.reason;
    result.detail = attempt.detail;
    return result;
}

std::string RegisterBytesRead(const PortLink& link) {
    const auto length = static_cast<std::size_t>(link.ReplyLength);
    if (length < RegisterStart + ReplyClose) return {};
    const std::size_t carried = std::min(length - RegisterStart - ReplyClose, ClearWrites.size());
    const auto* first = link.ReplyBuffer.data() + RegisterStart;
    return std::string(first, first + carried);
}

bool ReadsBackCleared(std::string_view registerBytes) {
    return registerBytes.size() >= CustomerFieldLength &&
           registerBytes.size() <= ClearWrites.size() &&
           registerBytes == ClearWrites.substr(0, registerBytes.size());
}

Task<bool> ClearOnPort(PortLink& link, const BenchPort& port, const std::string& settings,
                       const std::string& serial, bool readBack, int language,
                       ClearAttempt& attempt) {
    attempt = {};
    if (Interrupted(attempt)) co_return false;
    if (!link.port.OpenDevice(port.device, port.number, settings)) {
        const bool taken = link.port.lastFailure == OpenFailure::Busy;
        Fail(attempt, taken ? ClearReason::PortTaken : ClearReason::PortUnavailable,
             taken ? "the port was taken by another program" : "the port would not open");
        co_return false;
    }
    const bool confirmed = co_await SendClear(link, serial, language, attempt);
    attempt.confirmed = confirmed;
    bool cleared = confirmed;
    if (cleared && readBack) {
        const bool readsCleared = co_await ReadBack(link, language, attempt);
        cleared = readsCleared;
    }
    link.port.Close();
    attempt.cleared = cleared;
    co_return cleared;
}

std::string OutcomeNotRecordedHint(bool cleared, int language) {
    return Translated("PortClear", NotRecordedWords[cleared ? 0 : 1], language);
}

}  // namespace razidoziv
