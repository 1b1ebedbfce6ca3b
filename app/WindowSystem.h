#pragma once

namespace razidoziv {

// Settles what the window system integration takes from the process before the application
// object exists; an operator's own choice (the environment, -platform) stays in force.
void PrepareWindowSystem();

// Returns once what PrepareWindowSystem began for the fonts is done; the window calls it before
// it makes its first font. Returns at once when nothing was begun.
void AwaitFontSetUp();

}  // namespace razidoziv
