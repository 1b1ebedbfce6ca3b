#pragma once

#include <map>
#include <string>

#include "ModuleView.h"

namespace razidoziv::cli {

// The procedures' view without a screen: captions and the hint are remembered to be printed
// at the end, and waiting lets Qt's events run (so an ending signal is handled). Indicator,
// busy, hourglass and tone have nothing to show; progress goes to a SweepProgress of its own.
class ConsoleView final : public ModuleView {
  public:
    void SetCaption(Panel panel, const std::string& text) override { captions_[panel] = text; }
    void SetIndicator(IndicatorColour) override {}
    void SetBusy(bool) override {}
    void SetWindowEnabled(bool) override {}
    void SetHourglass(bool) override {}
    void ProcessPendingEvents() override;
    void Tone(int, int) override {}
    void SetMsgHint(const std::string& text) override { hint_ = text; }

    // The panel's last caption, in the language's encoding; empty when never set.
    std::string Caption(Panel panel) const;
    // The hint last set (UTF-8); empty when there is none.
    const std::string& Hint() const { return hint_; }

  private:
    std::map<Panel, std::string> captions_;
    std::string hint_;
};

}  // namespace razidoziv::cli
