#pragma once

#include <QtGlobal>

namespace razidoziv {

// Stands guard while the application object connects to the window system. Where there is
// none to connect to (no display, as over SSH), Qt would end the program with its own advice
// and an abort; the guard says instead, in one line, that razidoziv-cli works without a
// display, and ends the program with status 1. What the window system's integration says
// meanwhile is held back and, once connected, passed on as it came.
class WindowSystemGuard {
  public:
    WindowSystemGuard();
    ~WindowSystemGuard();
    WindowSystemGuard(const WindowSystemGuard&) = delete;
    WindowSystemGuard& operator=(const WindowSystemGuard&) = delete;

  private:
    QtMessageHandler previous_;
};

}  // namespace razidoziv
