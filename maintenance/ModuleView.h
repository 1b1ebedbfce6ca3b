#pragma once

#include <string>

namespace razidoziv {

enum class Panel { Msg, Serial, Version, Customer };
enum class IndicatorColour { Red, Yellow };

// What the scan and the clear do to the window. The main window implements it; tests
// record the calls.
class ModuleView {
  public:
    virtual ~ModuleView() = default;
    // Text in the current language's encoding (see Texts.h).
    virtual void SetCaption(Panel panel, const std::string& text) = 0;
    virtual void SetIndicator(IndicatorColour colour) = 0;
    virtual void SetBusy(bool on) = 0;
    virtual void SetWindowEnabled(bool enabled) = 0;
    virtual void SetHourglass(bool on) = 0;
    virtual void ProcessPendingEvents() = 0;
    virtual void Tone(int frequencyHz, int durationMs) = 0;
    // Tooltip of the message panel, UTF-8; empty removes it.
    virtual void SetMsgHint(const std::string& text) = 0;
};

}  // namespace razidoziv
