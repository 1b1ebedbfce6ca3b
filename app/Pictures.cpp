#include "Pictures.h"

#include <QString>

// The resource file is compiled into a static library, whose registration the linker would
// drop unless something calls it.
static void RegisterPictures() {
    Q_INIT_RESOURCE(pictures);
}

namespace razidoziv {

namespace {

QIcon Picture(const char* name) {
    static const bool registered = (RegisterPictures(), true);
    (void)registered;
    return QIcon(QStringLiteral(":/pictures/") + QLatin1String(name));
}

}  // namespace

QIcon MagnifierPicture() {
    return Picture("magnifier.png");
}
QIcon ModulePicture() {
    return Picture("module-32.png");
}
QIcon SimplifiedPicture() {
    return Picture("simplified.png");
}
QIcon TraditionalPicture() {
    return Picture("traditional.png");
}

QIcon ProgramIcon() {
    QIcon icon = Picture("module-16.png");
    icon.addFile(QStringLiteral(":/pictures/module-32.png"));
    icon.addFile(QStringLiteral(":/pictures/module-48.png"));
    return icon;
}

}  // namespace razidoziv
