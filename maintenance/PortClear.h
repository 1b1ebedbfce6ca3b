#pragma once

#include <string>
#include <string_view>

#include "BenchPort.h"
#include "ClearRecord.h"
#include "PortLink.h"

namespace razidoziv {

// How a clear on one port went, with why it did not, as the record keeps it.
struct ClearAttempt {
    bool clearSent = false;     // F06 went out to the module, on one try at least
    bool confirmed = false;     // the module confirmed F06 in time
    bool readBack = false;      // the register was read again after the clear
    bool cleared = false;       // confirmed and, where it was read back, reads back cleared
    std::string reason;         // when not cleared, as the record keeps it (Stored of ClearReason)
    std::string detail;         // English, one line
    std::string readBackField;  // the register's bytes the read-back reply carried, zeros too
};

// The attempt as the record keeps it: checked by the read-back where it was made, else on the
// module's word. An interrupted clear failed, whatever the module had said.
ClearResult ResultOf(const ClearAttempt& attempt);

// The register's bytes a G06 reply in the link's reply buffer carries: from position 5 up to
// its checksum digits, as many as the register holds at the most.
std::string RegisterBytesRead(const PortLink& link);

// The register bytes read back are, byte for byte, what F06 writes: at least the customer
// field's 30 of them, and all 32 where the reply carries them.
bool ReadsBackCleared(std::string_view registerBytes);

// On the port and line setting where the module answered: up to 2 tries, each S01 then F06
// after the pause before a command; F06 goes only to a module that answers S01 with serial,
// the serial number the scan read there (another one is ClearReason::OtherModule). With readBack, a
// confirmed clear is checked on the same open port by reading the register again (G06) and is
// cleared only when it reads back so. An ending signal held meanwhile (EndingSignalHold) stops
// the clear after the step under way, as interrupted. The module's bytes in the attempt's
// detail are shown as in the language.
Task<bool> ClearOnPort(PortLink& link, const BenchPort& port, const std::string& settings,
                       const std::string& serial, bool readBack, int language,
                       ClearAttempt& attempt);

// Tells the operator that the record of clears did not take the outcome of a clear that
// started, and whether the register was cleared, in the language (UTF-8).
std::string OutcomeNotRecordedHint(bool cleared, int language);

}  // namespace razidoziv
