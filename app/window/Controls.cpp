#include "Controls.h"

#include <QAccessible>
#include <QApplication>
#include <QEvent>
#include <QFocusEvent>
#include <QFontMetrics>
#include <QHelpEvent>
#include <QPainter>
#include <QPalette>
#include <QPen>
#include <QTimer>
#include <QToolTip>
#include <algorithm>

#include "Look.h"

namespace razidoziv {

namespace {

constexpr int BorderWidth = 1;
constexpr int BevelWidth = 1;
constexpr int TextMargin = 2;
constexpr int SmallestPixelSize = 9;
constexpr int SmallestStretch = 60;
constexpr int HintDelayMs = 400;

}  // namespace

TPanel::TPanel(QWidget* parent, const QColor& background, const QColor& text, const QFont& font,
               bool loweredInnerBevel)
    : QLabel(parent), background_(background), text_(text), loweredInnerBevel_(loweredInnerBevel) {
    setFont(font);
    setTextFormat(Qt::PlainText);
    setAlignment(Qt::AlignCenter);
}

QRect TPanel::TextArea() const {
    int inset = BorderWidth + TextMargin;
    if (loweredInnerBevel_) inset += 2 * BevelWidth;
    return rect().adjusted(inset, inset, -inset, -inset);
}

void TPanel::ReserveRightFrom(int x) {
    reservedFrom_ = x;
    update();
}

QRect TPanel::CaptionArea() const {
    const QRect area = TextArea();
    if (reservedFrom_ < 0 || reservedFrom_ > area.right()) return area;
    // Drawn centred, the caption's last column is this one.
    const int advance = QFontMetrics(font()).horizontalAdvance(text());
    const int centredRight = area.left() + (area.width() - advance) / 2 + advance - 1;
    if (centredRight < reservedFrom_) return area;
    QRect left = area;
    left.setRight(reservedFrom_ - 1);
    return left;
}

QFont TPanel::FittedFont() const {
    QFont fitted = font();
    const int width = CaptionArea().width();
    const auto advance = [&] { return QFontMetrics(fitted).horizontalAdvance(text()); };
    while (fitted.pixelSize() > SmallestPixelSize && advance() > width) {
        fitted.setPixelSize(fitted.pixelSize() - 1);
    }
    for (int stretch = 99; stretch >= SmallestStretch && advance() > width; --stretch) {
        fitted.setStretch(stretch);
    }
    return fitted;
}

// The border, and the bevel inside one line of spacing (dark above and left, light below and
// right), are laid in whole device pixels: at a scale such as 1.5 a line drawn in window
// pixels would come out one device pixel wide on some sides and two on others.
void TPanel::PaintFrame(QPainter& painter) const {
    const qreal ratio = devicePixelRatioF();
    const int line = std::max(1, qRound(ratio)) * BorderWidth;
    const int w = qRound(width() * ratio);
    const int h = qRound(height() * ratio);
    painter.save();
    painter.scale(1.0 / ratio, 1.0 / ratio);
    painter.fillRect(QRect(0, 0, w, h), background_);
    for (const QRect& side : {QRect(0, 0, w, line), QRect(0, h - line, w, line),
                              QRect(0, 0, line, h), QRect(w - line, 0, line, h)}) {
        painter.fillRect(side, Qt::black);
    }
    if (loweredInnerBevel_) {
        const int at = 2 * line;
        const QColor dark = background_.darker(180);
        const QColor light = background_.lighter(170);
        painter.fillRect(QRect(at, at, w - 2 * at, line), dark);
        painter.fillRect(QRect(at, at, line, h - 2 * at), dark);
        painter.fillRect(QRect(at, h - at - line, w - 2 * at, line), light);
        painter.fillRect(QRect(w - at - line, at, line, h - 2 * at), light);
    }
    painter.restore();
}

void TPanel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    PaintFrame(painter);
    painter.setFont(FittedFont());
    painter.setPen(text_);
    painter.drawText(CaptionArea(), Qt::AlignCenter, text());
    if (hasFocus()) {
        painter.setPen(QPen(text_, 1, Qt::DotLine));
        painter.drawRect(TextArea().adjusted(-1, -1, 0, 0));
    }
}

void UseHintLook() {
    QToolTip::setFont(HintFont());
    QPalette palette = QToolTip::palette();
    palette.setColor(QPalette::ToolTipBase, HintBackground());
    palette.setColor(QPalette::ToolTipText, HintText());
    QToolTip::setPalette(palette);
}

void TPanel::SetHint(const QString& hint) {
    if (hint == toolTip()) return;
    setToolTip(hint);
    if (statusLine_) {
        setFocusPolicy(hint.isEmpty() ? Qt::NoFocus : Qt::TabFocus);
        if (hint.isEmpty() && hasFocus()) focusNextChild();
        QAccessibleEvent event(this, QAccessible::DescriptionChanged);
        QAccessible::updateAccessibility(&event);
    }
}

// A style may colour the tooltip it polishes after its desktop theme (Windows' own does, and
// Wine's theme gives pale grey on white); the hint keeps the window's colours.
void TPanel::ShowHint(const QPoint& at) {
    QToolTip::showText(at, toolTip(), this);
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (widget->inherits("QTipLabel") && widget->isVisible())
            widget->setPalette(QToolTip::palette());
    }
}

bool TPanel::event(QEvent* event) {
    if (event->type() == QEvent::ToolTip && !toolTip().isEmpty()) {
        ShowHint(static_cast<QHelpEvent*>(event)->globalPos());
        return true;
    }
    return QLabel::event(event);
}

// The hint shows a moment after the focus arrives, as a tooltip does under the mouse: the
// release of the key that brought the focus would take it away at once.
void TPanel::focusInEvent(QFocusEvent* event) {
    QLabel::focusInEvent(event);
    QTimer::singleShot(HintDelayMs, this, [this] {
        if (hasFocus() && !toolTip().isEmpty()) ShowHint(mapToGlobal(rect().bottomLeft()));
    });
    update();
}

void TPanel::focusOutEvent(QFocusEvent* event) {
    QLabel::focusOutEvent(event);
    QToolTip::hideText();
    update();
}

TShape::TShape(QWidget* parent, const QColor& brush) : QWidget(parent), brush_(brush) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void TShape::SetBrushColor(const QColor& brush) {
    if (brush == brush_) return;
    brush_ = brush;
    update();
}

void TShape::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const int diameter = std::min(width(), height());
    const QRectF circle((width() - diameter) / 2.0 + 0.5, (height() - diameter) / 2.0 + 0.5,
                        diameter - 1.0, diameter - 1.0);
    painter.setPen(QPen(Qt::black, 1.0));
    painter.setBrush(brush_);
    painter.drawEllipse(circle);
}

}  // namespace razidoziv
