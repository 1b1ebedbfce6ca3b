// first_paint_probe: a library preloaded (LD_PRELOAD) into a Qt program by startup_bench. When a
// top-level window has been painted for the first time it writes one byte to the descriptor
// named by FIRST_PAINT_FD and ends the program's event loop, so neither program measured needs
// any hook of its own.
#include <unistd.h>

#include <QCoreApplication>
#include <QEvent>
#include <QMetaObject>
#include <QObject>
#include <QWidget>
#include <cstdlib>

namespace {

class FirstPaintProbe final : public QObject {
  public:
    explicit FirstPaintProbe(QObject* application) : QObject(application) {}

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (!seen_ && event->type() == QEvent::Paint && IsWindow(watched)) {
            seen_ = true;
            // Queued: it runs once this paint and its children's have gone to the screen.
            QMetaObject::invokeMethod(QCoreApplication::instance(), &Report, Qt::QueuedConnection);
        }
        return false;
    }

  private:
    static bool IsWindow(QObject* watched) {
        const auto* widget = qobject_cast<QWidget*>(watched);
        return widget != nullptr && widget->isWindow();
    }

    static void Report() {
        if (const char* fd = std::getenv("FIRST_PAINT_FD")) {
            const char mark = 'p';
            (void)!write(std::atoi(fd), &mark, 1);
        }
        QCoreApplication::exit(0);
    }

    bool seen_ = false;
};

void InstallProbe() {
    QCoreApplication* application = QCoreApplication::instance();
    application->installEventFilter(new FirstPaintProbe(application));
}

// Runs when the library is loaded; Qt calls the routine from QCoreApplication's constructor.
struct Installer {
    Installer() { qAddPreRoutine(InstallProbe); }
} installer;

}  // namespace
