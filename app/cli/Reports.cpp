#include "Reports.h"

#include "ExitStatus.h"

namespace razidoziv::cli {

int ExitStatusOf(Outcome outcome) {
    switch (outcome) {
        case Outcome::Found:
        case Outcome::Cleared:
            return ExitDone;
        case Outcome::NotFound:
            return ExitNoModule;
        case Outcome::OtherModule:
        case Outcome::AnsweredTwice:
            return ExitOtherModule;
        default:
            return ExitModuleFailed;
    }
}

// Words a script may compare; they never change with the language.
const char* OutcomeWord(Outcome outcome) {
    switch (outcome) {
        case Outcome::Found:
            return "found";
        case Outcome::NotFound:
            return "not_found";
        case Outcome::InfoFailed:
            return "info_failed";
        case Outcome::Cleared:
            return "cleared";
        case Outcome::ClearFailed:
            return "clear_failed";
        case Outcome::AnsweredTwice:
            return "answered_twice";
        default:
            return "other_module";
    }
}

const char* PortStateName(PortState state) {
    switch (state) {
        case PortState::Absent:
            return "absent";
        case PortState::Usable:
            return "usable";
        case PortState::InUse:
            return "in_use";
        default:
            return "refused";
    }
}

}  // namespace razidoziv::cli
