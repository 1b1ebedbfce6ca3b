#pragma once

#include <QObject>

class QWidget;

namespace razidoziv {

// Keeps a fixed-size window in its normal state: a request to maximise it or make it full
// screen, from the program, the window's title bar or the desktop, is undone at once.
class FixedWindowGuard : public QObject {
  public:
    explicit FixedWindowGuard(QWidget* window);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void WatchPlatformWindow();
    void Refuse();
    void RemakeSurface();

    QWidget* window_;
    bool watching_ = false;
    bool remaking_ = false;
    bool remakeQueued_ = false;
};

}  // namespace razidoziv
