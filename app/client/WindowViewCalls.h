#pragma once

#include <QDBusMessage>
#include <QJsonArray>
#include <cstdio>
#include <optional>
#include <string>

#include "ModuleView.h"

namespace razidoziv::client {

// The window's procedures run in razidozivd tell each ModuleView call of theirs to the window
// that asked, as a signal of the service's interface to that caller alone, in the order made.
// The work's process writes them as lines on its standard error (ViewLineOf); the service
// turns each into its signal (ViewSignalOf); the window plays them on its own view (ViewReplay).

// The signals' names, each the ModuleView call of the same name.
inline constexpr char CaptionSignal[] = "Caption";              // (i panel, ay text)
inline constexpr char IndicatorSignal[] = "Indicator";          // (i colour)
inline constexpr char BusySignal[] = "Busy";                    // (b on)
inline constexpr char WindowEnabledSignal[] = "WindowEnabled";  // (b enabled)
inline constexpr char HourglassSignal[] = "Hourglass";          // (b on)
inline constexpr char ToneSignal[] = "Tone";                    // (i frequency_hz, i duration_ms)
inline constexpr char MsgHintSignal[] = "MsgHint";              // (s text)

// A ModuleView whose every call is one line on out (the work's standard error), flushed at
// once. ProcessPendingEvents is the work's own: the window runs its events while it waits.
class ViewToLines final : public ModuleView {
  public:
    explicit ViewToLines(std::FILE* out = stderr) : out_(out) {}
    void SetCaption(Panel panel, const std::string& text) override;
    void SetIndicator(IndicatorColour colour) override;
    void SetBusy(bool on) override;
    void SetWindowEnabled(bool enabled) override;
    void SetHourglass(bool on) override;
    void ProcessPendingEvents() override;
    void Tone(int frequencyHz, int durationMs) override;
    void SetMsgHint(const std::string& text) override;

  private:
    void Say(const QJsonArray& call);

    std::FILE* out_;
};

// The signal a line of ViewToLines stands for, addressed to caller alone; nothing for any
// other line (or one that does not read as its call).
std::optional<QDBusMessage> ViewSignalOf(const std::string& line, const QString& caller);

// The call a signal of the service stands for, made on view; false for a signal that is not
// one of them or whose arguments are not the call's.
bool ReplayViewSignal(const QDBusMessage& signal, ModuleView& view);

}  // namespace razidoziv::client
