#pragma once

namespace razidoziv {

// From now on a signal that ends the program (SIGTERM, SIGINT, SIGHUP; on Windows, the end of
// the session) first closes the open port, putting its settings back and releasing its
// exclusive use and lock, and then ends the program as the signal would have. The work is done from the event loop, which the link's
// waits also run; a signal the program was started to ignore stays ignored. Needs the
// application object.
void ClosePortOnEndingSignals();

}  // namespace razidoziv
