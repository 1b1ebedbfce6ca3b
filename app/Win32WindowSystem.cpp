// Qt draws text on Windows through GDI by default; the window's texts are fitted with FreeType's
// metrics, and Wine's GDI drops one-pixel stems such as "I" at 11 pixels, so FreeType draws here.
#include <QByteArray>
#include <QtGlobal>

#include "WindowSystem.h"

namespace razidoziv {

void PrepareWindowSystem() {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", QByteArrayLiteral("windows:fontengine=freetype"));
}

}  // namespace razidoziv
