// first_paint_probe: a library preloaded (LD_PRELOAD) into a Qt program by startup_bench. When a
// top-level window has been painted for the first time it writes one line to the descriptor
// named by FIRST_PAINT_FD and ends the program's event loop, so neither program measured needs
// any hook of its own. The line holds the steady clock's readings, in nanoseconds, at the marks
// between the phases of the start:
//
//   p APPLICATION SHOWN PAINTING PAINTED
//
// APPLICATION: the application object is being made (what came before: loading and linking the
// program and its libraries, the program's own set-up); SHOWN: the window is about to be shown
// (what came between: the application object and the window's making); PAINTING: the window's
// first paint begins (between: polishing, laying out, the platform's exposure); PAINTED: that
// paint and its children's have gone to the screen.
//
// With FIRST_PAINT_QUICK_EXIT set, the program ends at once after the report, so that a profile
// of the whole process shows the start and nothing after it.
//
// With FIRST_PAINT_SHOT naming a file, the probe also keeps there, as PNG, what the screen shows
// of the window at that moment, so that two builds' first paints can be compared.
#include <unistd.h>

#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QMetaObject>
#include <QObject>
#include <QPixmap>
#include <QPointer>
#include <QScreen>
#include <QWidget>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

std::int64_t Now() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

std::int64_t applicationAt = 0;
std::int64_t shownAt = 0;
std::int64_t paintingAt = 0;
QPointer<QWidget> painted;

void KeepShot() {
    const char* path = std::getenv("FIRST_PAINT_SHOT");
    QScreen* screen = QGuiApplication::primaryScreen();
    if (path == nullptr || painted.isNull() || screen == nullptr) return;
    screen->grabWindow(painted->winId()).save(QString::fromLocal8Bit(path), "PNG");
}

class FirstPaintProbe final : public QObject {
  public:
    explicit FirstPaintProbe(QObject* application) : QObject(application) {}

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (shownAt == 0 && event->type() == QEvent::Show && IsWindow(watched)) shownAt = Now();
        if (!seen_ && event->type() == QEvent::Paint && IsWindow(watched)) {
            seen_ = true;
            paintingAt = Now();
            painted = static_cast<QWidget*>(watched);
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
        const std::int64_t paintedAt = Now();
        if (const char* fd = std::getenv("FIRST_PAINT_FD")) {
            char line[128];
            const int length = std::snprintf(
                line, sizeof line, "p %lld %lld %lld %lld\n", static_cast<long long>(applicationAt),
                static_cast<long long>(shownAt ? shownAt : paintingAt),
                static_cast<long long>(paintingAt), static_cast<long long>(paintedAt));
            if (length > 0) (void)!write(std::atoi(fd), line, static_cast<std::size_t>(length));
        }
        KeepShot();
        // For a profile of the start alone: end here, without the program's tear-down.
        if (std::getenv("FIRST_PAINT_QUICK_EXIT") != nullptr) _exit(0);
        QCoreApplication::exit(0);
    }

    bool seen_ = false;
};

void InstallProbe() {
    applicationAt = Now();
    QCoreApplication* application = QCoreApplication::instance();
    application->installEventFilter(new FirstPaintProbe(application));
}

// Runs when the library is loaded; Qt calls the routine from QCoreApplication's constructor.
struct Installer {
    Installer() { qAddPreRoutine(InstallProbe); }
} installer;

}  // namespace
