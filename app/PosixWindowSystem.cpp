// On X11 and Wayland Qt already draws text with FreeType and fontconfig, as the window's texts
// are fitted for; nothing needs choosing before the application object exists.
#include "WindowSystem.h"

namespace razidoziv {

void PrepareWindowSystem() {}

}  // namespace razidoziv
