#pragma once

#include "RecordWords.h"

namespace razidoziv {

// How the system's logs tell the programs' events apart. The MESSAGE_IDs of the entries in the
// journal, one for each event, in the order of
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

// The event ids of the same events in Windows' event log, registered with the installer's
// message file: 1 to 4 in the same order.
inline constexpr unsigned ClearEventLogIds[] = {1, 2, 3, 4};

constexpr unsigned ClearEventLogId(ClearEventKind kind) {
    return ClearEventLogIds[static_cast<int>(kind)];
}

// An outcome that is not a clear is an error to either log; a start and a clear are notices.
constexpr bool IsErrorEvent(ClearEventKind kind) {
    return kind == ClearEventKind::Failed || kind == ClearEventKind::NotCleared;
}

}  // namespace razidoziv
