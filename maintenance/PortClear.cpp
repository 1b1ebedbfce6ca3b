#include "PortClear.h"

#include <algorithm>

#include "ClearRecord.h"
#include "Commands.h"
#include "Procedure.h"
#include "Settings.h"
#include "Texts.h"

namespace razidoziv {
namespace {

constexpr int ClearTries = 2;

void Fail(ClearAttempt& attempt, const char* reason, std::string detail) {
    attempt.cleared = false;
    attempt.reason = reason;
    attempt.detail = std::move(detail);
}

// The module's bytes in a line of words: as the window shows them, on one line.
std::string Shown(const std::string& bytes) {
    std::string text = DecodeText(bytes, LanguageIndex);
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

// Each try checks that a module (the named one, when named) still answers before the register
// is written.
Task<bool> SendClear(PortLink& link, const std::string& onlySerial, ClearAttempt& attempt) {
    bool answered = false;
    for (int i = 0; i < ClearTries; ++i) {
        co_await PauseBeforeCommand(link);
        const bool serial = co_await RequestSerial(link);
        if (!serial) continue;
        answered = true;
        const std::string heard = SerialNumberField(link);
        if (!onlySerial.empty() && heard != onlySerial) {
            Fail(attempt, "other_module", "another module answers on the port: " + Shown(heard));
            co_return false;
        }
        co_await PauseBeforeCommand(link);
        const bool confirmed = co_await RequestClear(link);
        if (confirmed) co_return true;
    }
    if (!answered) {
        Fail(attempt, "no_answer", "the module no longer answers");
    } else if (CameLate(link, CmdClear)) {
        Fail(attempt, "late_confirmation",
             "the confirmation of the clear came after its time: the register may be cleared");
    } else {
        Fail(attempt, "no_confirmation", "the module did not confirm the clear");
    }
    co_return false;
}

// The register read again on the same port, after the pause before a command.
Task<bool> ReadBack(PortLink& link, ClearAttempt& attempt) {
    attempt.readBack = true;
    co_await PauseBeforeCommand(link);
    const bool read = co_await RequestCustomer(link);
    if (!read) {
        Fail(attempt, "no_read_back", "not cleared: the register could not be read back");
        co_return false;
    }
    attempt.readBackField = CustomerField(link);
    if (!ReadsBackCleared(attempt.readBackField)) {
        Fail(attempt, "read_back_different",
             "not cleared: the register reads back \"" + Shown(attempt.readBackField) + "\" (" +
                 ClearRecordHex(attempt.readBackField) + ")");
        co_return false;
    }
    co_return true;
}

}  // namespace

ClearResult ResultOf(const ClearAttempt& attempt) {
    ClearResult result;
    if (attempt.cleared) {
        result.kind = ClearResult::Kind::Cleared;
    } else if (attempt.confirmed) {
        result.kind = ClearResult::Kind::NotCleared;
    } else {
        result.kind = ClearResult::Kind::Failed;
    }
    // Nothing was checked of a clear the module never confirmed.
    if (attempt.readBack) {
        result.check = ClearCheck::ReadBack;
    } else if (attempt.confirmed) {
        result.check = ClearCheck::ModuleConfirmed;
    }
    result.reason = attempt.reason;
    result.detail = attempt.detail;
    return result;
}

bool ReadsBackCleared(const std::string& field) {
    return !field.empty() &&
           std::all_of(field.begin(), field.end(), [](char c) { return c == '*'; });
}

Task<bool> ClearOnPort(PortLink& link, const BenchPort& port, const std::string& settings,
                       const std::string& onlySerial, bool readBack, ClearAttempt& attempt) {
    attempt = {};
    if (!link.port.OpenDevice(port.device, port.number, settings)) {
        const bool taken = link.port.lastFailure == OpenFailure::Busy;
        Fail(attempt, taken ? "port_taken" : "port_unavailable",
             taken ? "the port was taken by another program" : "the port would not open");
        co_return false;
    }
    const bool confirmed = co_await SendClear(link, onlySerial, attempt);
    attempt.confirmed = confirmed;
    bool cleared = confirmed;
    if (cleared && readBack) {
        const bool readsCleared = co_await ReadBack(link, attempt);
        cleared = readsCleared;
    }
    link.port.Close();
    attempt.cleared = cleared;
    co_return cleared;
}

}  // namespace razidoziv
