#pragma once

#include <QIcon>

class QStyle;

namespace razidoziv {

// The pictures of the window, built into the program from resources/pictures.qrc.
QIcon MagnifierPicture();                // 16 x 16, btnScan
QIcon ModulePicture();                   // 32 x 32, btnClear
QIcon SimplifiedPicture();               // 34 x 16, 簡体, btnGB
QIcon TraditionalPicture();              // 34 x 16, 繁體, btnBIG5
QIcon ProgramIcon(const QIcon& module);  // ModulePicture's, with the module at 16 pixels

// The standard close picture, btnExit: Qt's own, or the style's when Qt has none of its own.
QIcon ClosePicture(const QStyle& style);

}  // namespace razidoziv
