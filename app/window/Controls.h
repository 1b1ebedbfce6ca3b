#pragma once

#include <QColor>
#include <QFont>
#include <QLabel>
#include <QPainter>
#include <QRect>
#include <QTimer>
#include <QWidget>

namespace razidoziv {

// Tooltips, which carry the passed-over hint, in the window's own face and colours: a desktop's
// tooltip font may lack the Chinese characters, and its colours may be pale grey on white.
void UseHintLook();

// A panel: a coloured box with a single border and centred text, optionally with a lowered
// bevel inside a spacing (pnMsg). It paints its own colours, so a disabled window leaves it
// as readable as before.
class TPanel : public QLabel {
  public:
    TPanel(QWidget* parent, const QColor& background, const QColor& text, const QFont& font,
           bool loweredInnerBevel);

    QColor Color() const { return background_; }
    QColor TextColor() const { return text_; }
    // The part of the panel inside border and bevels.
    QRect TextArea() const;
    // Keeps the caption left of x, where a child control stands on the panel.
    void ReserveRightFrom(int x);
    // Where the caption is centred: the whole text area, or, when the caption centred there
    // would reach the reserved part, the text area left of it.
    QRect CaptionArea() const;
    // The font the caption is drawn in: the panel's own, or for a caption longer than its
    // area (a customer register of wide capitals, a face wider than designed) a smaller size
    // that fits, condensed below the smallest readable size.
    QFont FittedFont() const;

    // The window's status line: a screen reader hears its changes, and while it carries a
    // hint the keyboard reaches it (Tab), which shows the hint.
    void MarkAsStatusLine() { statusLine_ = true; }
    bool IsStatusLine() const { return statusLine_; }
    void SetHint(const QString& hint);

  protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void PaintFrame(QPainter& painter) const;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

  private:
    void ShowHint(const QPoint& at);

    QColor background_;
    QColor text_;
    bool loweredInnerBevel_;
    int reservedFrom_ = -1;
    bool statusLine_ = false;
};

// The indicator: a circle with a thin black outline, centred in its box.
class TShape : public QWidget {
  public:
    TShape(QWidget* parent, const QColor& brush);

    QColor BrushColor() const { return brush_; }
    void SetBrushColor(const QColor& brush);

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    QColor brush_;
};

// A timer with a number of its own for its handler to keep state in.
class TTimer : public QTimer {
  public:
    using QTimer::QTimer;
    int tag = 0;
};

}  // namespace razidoziv
