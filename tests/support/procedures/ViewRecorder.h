#pragma once

#include <map>
#include <string>
#include <vector>

#include "ModuleView.h"

namespace razidoziv::test {

// A ModuleView that remembers what a procedure did to the window, in order.
class ViewRecorder : public ModuleView {
  public:
    void SetCaption(Panel panel, const std::string& text) override;
    void SetIndicator(IndicatorColour colour) override;
    void SetBusy(bool on) override;
    void SetWindowEnabled(bool enabled) override;
    void SetHourglass(bool on) override;
    void ProcessPendingEvents() override;
    void Tone(int frequencyHz, int durationMs) override;
    void SetMsgHint(const std::string& text) override;

    // One line per call, such as "Msg: Scan COM : #3" or "Tone 300 300"; a run of event
    // pumps is one "Pump" line. Without pumps the order no longer depends on timing.
    std::vector<std::string> Lines(bool withPumps = false) const;
    // Every caption the panel was given, in order.
    std::vector<std::string> Captions(Panel panel) const;

    std::string Caption(Panel panel) const;  // the panel's text now; empty when never set
    std::string Hint() const { return hint_; }
    int HintCalls() const { return hintCalls_; }
    int Pumps() const { return pumps_; }
    bool WindowEnabled() const { return enabled_; }
    bool Busy() const { return busy_; }
    bool Hourglass() const { return hourglass_; }

  private:
    void Add(const std::string& line);

    std::vector<std::string> lines_;
    std::map<Panel, std::vector<std::string>> captions_;
    std::string hint_;
    int hintCalls_ = 0;
    int pumps_ = 0;
    bool enabled_ = true;
    bool busy_ = false;
    bool hourglass_ = false;
};

std::string PanelName(Panel panel);

}  // namespace razidoziv::test
