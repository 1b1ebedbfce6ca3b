#include "FixedWindow.h"

#include <QEvent>
#include <QGuiApplication>
#include <QTimer>
#include <QWidget>
#include <QWindow>

namespace razidoziv {

namespace {

constexpr Qt::WindowStates Enlarged = Qt::WindowMaximized | Qt::WindowFullScreen;

// Qt's own title bar on Wayland asks the compositor directly; a compositor that then
// configures the surface maximised ends the program when the surface keeps its fixed size.
bool OnWayland() {
    return QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
}

}  // namespace

FixedWindowGuard::FixedWindowGuard(QWidget* window) : QObject(window), window_(window) {
    window_->installEventFilter(this);
}

bool FixedWindowGuard::eventFilter(QObject* watched, QEvent* event) {
    if (watched != window_) return false;
    switch (event->type()) {
        case QEvent::Show:
        case QEvent::Hide:
            // Remaking the surface is no new showing of the window: its captions stay.
            if (remaking_) return true;
            WatchPlatformWindow();
            break;
        case QEvent::WindowStateChange:
            if (window_->windowState() & Enlarged) Refuse();
            break;
        default:
            break;
    }
    return false;
}

// The title bar on Wayland changes the platform window's state without the widget.
void FixedWindowGuard::WatchPlatformWindow() {
    QWindow* handle = window_->windowHandle();
    if (watching_ || handle == nullptr) return;
    watching_ = true;
    connect(handle, &QWindow::windowStateChanged, this, [this](Qt::WindowState state) {
        if (state & Enlarged) Refuse();
    });
}

void FixedWindowGuard::Refuse() {
    window_->setWindowState(window_->windowState() & ~Enlarged);
    if (QWindow* handle = window_->windowHandle()) {
        handle->setWindowStates(handle->windowStates() & ~Enlarged);
    }
    if (OnWayland() && !remakeQueued_) {
        // The request has gone out; a surface made anew never receives the maximised
        // configuration. Not from inside the title bar's own click handling, which the old
        // surface owns.
        remakeQueued_ = true;
        QTimer::singleShot(0, this, &FixedWindowGuard::RemakeSurface);
    }
}

void FixedWindowGuard::RemakeSurface() {
    remakeQueued_ = false;
    if (!window_->isVisible()) return;
    remaking_ = true;
    window_->hide();
    window_->show();
    remaking_ = false;
}

}  // namespace razidoziv
