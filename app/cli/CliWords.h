#pragma once

#include <string>

#include "PortGrabbers.h"

namespace razidoziv::cli {

// Words the command line says that the window's text table has no entry for, in UTF-8, by
// LanguageIndex (0, 1, 2; anything else reads as English).

enum class PortState { Absent, Usable, InUse, Refused };

std::string PortStateWord(PortState state, int language);
// The labels of what ports tells of a device.
struct IdentityWords {
    const char* device;  // where the port's path leads
    const char* link;
    const char* serialNumber;  // the USB adapter's
    const char* portMap;       // the administrator pinned the port to its path
};
const IdentityWords& IdentityWordsOf(int language);

// Modules answered (found lists them), none of them the one named: it is not cleared.
std::string OtherModuleWords(int language, const std::string& found, const std::string& named);
// The named module answered on several ports (listed in ports): nothing is cleared.
std::string AnsweredTwiceWords(int language, const std::string& serial, const std::string& ports);
// After the clear of several named modules: the serial numbers cleared, then those not, each a
// list; "Cleared: none." when the first is empty, and nothing of the second when it is.
std::string ClearSummaryWords(int language, const std::string& cleared,
                              const std::string& notCleared);

// The warning that a program of the system may take the adapter; the administrator's line follows
// it. rules is the udev rules file that claims the adapter (brltty).
std::string PortGrabWords(PortGrabber grabber, const std::string& rules, int language);
// What a script reads for the grabber, the same in every language.
const char* PortGrabberName(PortGrabber grabber);

}  // namespace razidoziv::cli
