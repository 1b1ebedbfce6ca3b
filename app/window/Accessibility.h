#pragma once

#include <QString>

namespace razidoziv {

// What a screen reader learns of the window beyond Qt's own: the window as a window, the
// indicator by its state in the current language, and the message panel as the window's
// status line, whose description carries the passed-over ports hint.

enum class IndicatorState { Red, Yellow, Blinking };

// The indicator's name in the language (LanguageIndex).
QString IndicatorName(IndicatorState state, int language);

// Installs the accessibility factory for the window's own controls; once is enough.
void InstallWindowAccessibility();

}  // namespace razidoziv
