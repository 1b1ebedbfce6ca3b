#pragma once

#include <functional>
#include <string>

namespace razidoziv {

// From now on whatever ends the program from outside first closes the open port, putting its
// settings back and releasing its exclusive use and lock. On POSIX systems that is a signal
// (SIGTERM, SIGINT, SIGHUP): the work is done from the event loop, which the link's waits also
// run, then the program ends as the signal would have; a signal the program was started to
// ignore stays ignored; a file-size limit makes a write fail rather than end the program. On
// Windows it is the end of the session, and the console's Ctrl-C or Ctrl-Break, taken as
// SIGINT. Needs the application object.
void ClosePortOnEndingSignals();

// What the program says just before an ending signal ends it (the command line: what was
// interrupted), called from the event loop with the signal, never from the signal's handler.
// An empty one says nothing.
void SayBeforeEndingSignal(std::function<void(int signal)> say);

// While one lives, an ending signal only is noted (EndingSignalNoted): the work under way sees
// it at its next wait and ends of itself, its outcome recorded, and whoever held the signal
// ends the program with EndAsSignalled. The last hold to end forgets the signal noted.
class EndingSignalHold {
  public:
    EndingSignalHold();
    ~EndingSignalHold();
    EndingSignalHold(const EndingSignalHold&) = delete;
    EndingSignalHold& operator=(const EndingSignalHold&) = delete;
};

// The ending signal that came while held, 0 while none did or nothing holds.
int EndingSignalNoted();

// Closes every open port and ends the program as the signal ends it: the shell tells 128 and
// the signal's number (130 for SIGINT); on Windows the exit status is that number.
[[noreturn]] void EndAsSignalled(int signal);

// The signal as the record names it: "SIGINT", "SIGTERM", "SIGHUP"; on Windows "Ctrl-C".
std::string EndingSignalName(int signal);

// The platform's part calls this from the event loop when an ending signal came: noted while
// held, else said and ended.
void TakeEndingSignal(int signal);

}  // namespace razidoziv
