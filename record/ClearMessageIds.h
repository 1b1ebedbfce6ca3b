#pragma once

#include "RecordWords.h"

namespace razidoziv {

// The MESSAGE_IDs of the programs' entries in the journal, one for each event, in the order of
// ClearEventKind. Made once with systemd-id128 new; the catalog (packaging/razidoziv.catalog)
// explains each.
inline constexpr const char* ClearMessageIds[] = {
    "0592482165184920970b49ee65732d55",
    "e6d5541dfaa244528fc0afec82c0eb96",
    "f888f6c5ea844ff29f693b9068f90331",
    "5053171818204db5942a813c65941e4f",
};

constexpr const char* ClearMessageId(ClearEventKind kind) {
    return ClearMessageIds[static_cast<int>(kind)];
}

}  // namespace razidoziv
