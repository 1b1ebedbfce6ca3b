/*
 * Turns each call a procedure makes on the window into a text line in one shared log, so a test
 * can compare a run with a list of strings. Captions are also kept per panel, and the busy,
 * enabled, hourglass and hint setters overwrite a latest value. The readers return copies, so
 * looking changes nothing.
 */
#include "ViewRecorder.h"

namespace razidoziv::test {

std::string PanelName(Panel panel) {
    switch (panel) {
        case Panel::Msg:
            return "Msg";
        case Panel::Serial:
            return "Serial";
        case Panel::Version:
            return "Version";
        case Panel::Customer:
            return "Customer";
    }
    return "?";
}

void ViewRecorder::Add(const std::string& line) {
    lines_.push_back(line);
}

void ViewRecorder::SetCaption(Panel panel, const std::string& text) {
    captions_[panel].push_back(text);
    Add(PanelName(panel) + ": " + text);
}

void ViewRecorder::SetIndicator(IndicatorColour colour) {
    Add(colour == IndicatorColour::Yellow ? "Indicator yellow" : "Indicator red");
}

void ViewRecorder::SetBusy(bool on) {
    busy_ = on;
    Add(on ? "Busy on" : "Busy off");
}

void ViewRecorder::SetWindowEnabled(bool enabled) {
    enabled_ = enabled;
    Add(enabled ? "Enabled" : "Disabled");
}

void ViewRecorder::SetHourglass(bool on) {
    hourglass_ = on;
    Add(on ? "Hourglass" : "Default cursor");
}

void ViewRecorder::ProcessPendingEvents() {
    ++pumps_;
    // Only a pump straight after another is dropped: pump, pump, busy on, pump logs "Pump", "Busy
    // on", "Pump", while the counter reaches 3.
    if (lines_.empty() || lines_.back() != "Pump") Add("Pump");
}

void ViewRecorder::Tone(int frequencyHz, int durationMs) {
    Add("Tone " + std::to_string(frequencyHz) + " " + std::to_string(durationMs));
}

void ViewRecorder::SetMsgHint(const std::string& text) {
    hint_ = text;
    ++hintCalls_;
    Add("Hint: " + text);
}

std::vector<std::string> ViewRecorder::Lines(bool withPumps) const {
    std::vector<std::string> lines;
    for (const std::string& line : lines_) {
        // Matching the bare word is enough, as caption and hint lines carry a prefix.
        if (withPumps || line != "Pump") lines.push_back(line);
    }
    return lines;
}

std::vector<std::string> ViewRecorder::Captions(Panel panel) const {
    // Looked up with find, since operator[] would insert an entry and cannot be used in a const
    // method.
    auto found = captions_.find(panel);
    return found == captions_.end() ? std::vector<std::string>{} : found->second;
}

std::string ViewRecorder::Caption(Panel panel) const {
    std::vector<std::string> all = Captions(panel);
    return all.empty() ? std::string{} : all.back();
}

}  // namespace razidoziv::test
