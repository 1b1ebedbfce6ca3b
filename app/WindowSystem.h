#pragma once

namespace razidoziv {

// Settles what the window system integration takes from the process before the application
// object exists; an operator's own choice (the environment, -platform) stays in force.
void PrepareWindowSystem();

}  // namespace razidoziv
