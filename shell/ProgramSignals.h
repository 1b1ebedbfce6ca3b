#pragma once

namespace razidoziv {

// From now on whatever ends the program from outside first closes the open port, putting its
// settings back and releasing its exclusive use and lock. On POSIX systems that is a signal
// (SIGTERM, SIGINT, SIGHUP): the work is done from the event loop, which the link's waits also
// run, then the program ends as the signal would have; a signal the program was started to
// ignore stays ignored; a file-size limit makes a write fail rather than end the program. On
// Windows it is the end of the session. Needs the application object.
void ClosePortOnEndingSignals();

}  // namespace razidoziv
