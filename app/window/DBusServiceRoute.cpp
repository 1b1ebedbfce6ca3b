#include <string>

#include "Procedure.h"
#include "ServiceRoute.h"
#include "Texts.h"
#include "WindowAnswer.h"
#include "WindowServiceClient.h"

namespace razidoziv {
namespace {

// A sweep of sixteen silent ports takes seconds, and polkit may wait for the operator's
// password; past this the window gives up on the service and is the operator's again.
constexpr int AnswerWithinMs = 3 * 60 * 1000;

std::string WhyNot(const client::WindowServiceAnswer& answer) {
    std::string why = "razidozivd: " + answer.errorMessage;
    if (!answer.errorName.empty()) why += " (" + answer.errorName + ")";
    return why;
}

// The window's own ending for whatever the procedure in the service could not finish: the
// window usable again, the light red, the failure tone, the service's reason in the hint.
void EndUnanswered(ModuleView& view, TextId line, int language, const std::string& why) {
    view.SetBusy(false);
    view.SetWindowEnabled(true);
    ShowIndicator(view, false);
    view.SetCaption(Panel::Msg, Text(line, language));
    view.SetMsgHint(why);
    SoundOutcome(view, false);
    view.SetHourglass(false);
}

}  // namespace

bool ProceduresThroughService(bool direct) {
    return client::WindowGoesThroughService(direct);
}

ModuleScan ScanThroughService(ModuleView& view, const TScanSettings& stored, int language) {
    const client::WindowServiceAnswer answer =
        client::CallWindowScan(stored, language, view, AnswerWithinMs);
    ModuleScan scan;
    if (answer.answered && client::ModuleScanOf(answer.json, scan)) return scan;
    // Refused before the work began, or the service went: no module is known, as after a scan
    // that found none.
    view.SetCaption(Panel::Serial, SerialPlaceholder(language));
    view.SetCaption(Panel::Version, VersionPlaceholder(language));
    view.SetCaption(Panel::Customer, CustomerPlaceholder(language));
    EndUnanswered(view, TextId::txtNotFound, language,
                  answer.answered ? "razidozivd: an answer that does not read" : WhyNot(answer));
    return {};
}

WindowClearOutcome ClearThroughService(ModuleView& view, const ModuleScan& module, int language) {
    // Without a complete scan nothing is sent: the window says so itself.
    if (!module.ready) {
        return ClearCustomerRegister(view, {module, language, ProgramFace::Window, nullptr});
    }
    const client::WindowServiceAnswer answer =
        client::CallWindowClear(module, language, view, AnswerWithinMs);
    WindowClearOutcome outcome = WindowClearOutcome::Failed;
    if (answer.answered && client::ClearOutcomeOf(answer.json, outcome)) return outcome;
    EndUnanswered(view, TextId::txtClearError, language,
                  answer.answered ? "razidozivd: an answer that does not read" : WhyNot(answer));
    return WindowClearOutcome::Failed;
}

}  // namespace razidoziv
