// On X11 and Wayland Qt already draws text with FreeType and fontconfig, as the window's texts
// are fitted for; nothing needs choosing before the application object exists. Fontconfig's
// reading of its configuration, though, is the longest single step of the start (parsing every
// file of its configuration folder), and the window cannot draw a letter before it. It needs
// nothing of Qt, so it begins here on a thread of its own and runs while the application object
// and the window are made; the window's first font waits for it.
#include <fontconfig/fontconfig.h>

#include <thread>

#include "WindowSystem.h"

namespace razidoziv {

namespace {

// Joined before the first font, or at the program's end if no window was made.
struct FontSetUp {
    std::thread thread;
    ~FontSetUp() {
        if (thread.joinable()) thread.join();
    }
};

FontSetUp fontSetUp;

}  // namespace

void PrepareWindowSystem() {
    if (fontSetUp.thread.joinable()) return;
    fontSetUp.thread = std::thread([] { FcInit(); });
}

void AwaitFontSetUp() {
    if (fontSetUp.thread.joinable()) fontSetUp.thread.join();
}

}  // namespace razidoziv
