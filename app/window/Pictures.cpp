#include "Pictures.h"

#include <QImage>
#include <QImageReader>
#include <QPixmap>
#include <QString>
#include <QStyle>

// The resource file is compiled into a static library, whose registration the linker would
// drop unless something calls it.
static void RegisterPictures() {
    Q_INIT_RESOURCE(pictures);
}

namespace razidoziv {

namespace {

// Every picture is a PNG built into the program. Reading it with the format named and no
// guessing keeps Qt from loading each image format plugin to ask whether it reads PNG first,
// and QIcon from the file would do that for every file.
QPixmap ReadPng(const QString& path) {
    QImageReader reader(path, "png");
    reader.setAutoDetectImageFormat(false);
    return QPixmap::fromImage(reader.read());
}

QPixmap OwnPicture(const char* name) {
    static const bool registered = (RegisterPictures(), true);
    (void)registered;
    return ReadPng(QStringLiteral(":/pictures/") + QLatin1String(name));
}

// Qt's built-in close picture, the one its styles fall back to.
const char QtClosePicture[] =
    ":/qt-project.org/styles/commonstyle/images/standardbutton-close-%1.png";

// A picture at its designed size and drawn at twice that size, from which a screen scaled
// 1.25 to 2 times takes its pixels instead of enlarging the small one.
QIcon TwoSizes(const char* designed, const char* twice) {
    QIcon icon(OwnPicture(designed));
    icon.addPixmap(OwnPicture(twice));
    return icon;
}

}  // namespace

QIcon MagnifierPicture() {
    return TwoSizes("magnifier.png", "magnifier@2x.png");
}
QIcon ModulePicture() {
    return TwoSizes("module-32.png", "module-64.png");
}
QIcon SimplifiedPicture() {
    return TwoSizes("simplified.png", "simplified@2x.png");
}
QIcon TraditionalPicture() {
    return TwoSizes("traditional.png", "traditional@2x.png");
}

// The desktop takes the larger sizes from the installed icon theme. The module's 32 and 64
// pixel pictures are btnClear's, already read; only the 16 pixel one is read here.
QIcon ProgramIcon(const QIcon& module) {
    QIcon icon = module;
    icon.addPixmap(OwnPicture("module-16.png"));
    return icon;
}

// Asking the style looks the picture up in the desktop's icon theme first, which reads the
// theme's whole index; the close picture of the window is Qt's own, the same on every desktop.
QIcon ClosePicture(const QStyle& style) {
    QIcon icon;
    for (const int size : {16, 32}) {
        const QPixmap picture = ReadPng(QString::fromLatin1(QtClosePicture).arg(size));
        if (!picture.isNull()) icon.addPixmap(picture);
    }
    return icon.isNull() ? style.standardIcon(QStyle::SP_DialogCloseButton) : icon;
}

}  // namespace razidoziv
