#pragma once

#include <string>

#include "BenchPort.h"
#include "ClearRecord.h"
#include "PortLink.h"

namespace razidoziv {

// How a clear on one port went, with why it did not, as the record keeps it.
struct ClearAttempt {
    bool confirmed = false;     // the module confirmed F06 in time
    bool readBack = false;      // the register was read again after the clear
    bool cleared = false;       // confirmed and, where it was read back, reads back cleared
    std::string reason;         // a key when not cleared: port_taken, port_unavailable, no_answer,
                                // other_module, no_confirmation, late_confirmation, no_read_back,
                                // read_back_different
    std::string detail;         // English, one line
    std::string readBackField;  // the register as read back, exactly as received
};

// The attempt as the record keeps it: checked by the read-back where it was made, else on the
// module's word.
ClearResult ResultOf(const ClearAttempt& attempt);

// What F06 writes, as far as a register field reads it back.
bool ReadsBackCleared(const std::string& field);

// On the port and line setting where the module answered: up to 2 tries, each S01 then F06
// after the pause before a command; with onlySerial, a module answering with another serial
// number is not cleared. With readBack, a confirmed clear is checked on the same open port by
// reading the register again (G06) and is cleared only when it reads back so.
Task<bool> ClearOnPort(PortLink& link, const BenchPort& port, const std::string& settings,
                       const std::string& onlySerial, bool readBack, ClearAttempt& attempt);

}  // namespace razidoziv
