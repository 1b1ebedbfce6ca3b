#include "Look.h"

#include <QStringList>
#include <cmath>

namespace razidoziv {

namespace {

const QStringList CjkFamilies = {"WenQuanYi Micro Hei", "Noto Sans CJK SC", "Noto Sans CJK TC",
                                 "Droid Sans Fallback", "AR PL UMing TW"};

QFont MakeFont(QStringList families, int pixelSize, bool bold) {
    families += CjkFamilies;
    QFont font;
    font.setFamilies(families);
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    font.setStyleHint(QFont::SansSerif);
    return font;
}

double Linear(int channel) {
    const double c = channel / 255.0;
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

double Luminance(const QColor& colour) {
    return 0.2126 * Linear(colour.red()) + 0.7152 * Linear(colour.green()) +
           0.0722 * Linear(colour.blue());
}

}  // namespace

QColor ActiveCaptionColour() {
    return QColor(0x0A, 0x24, 0x6A);
}
QColor HighlightColour() {
    return QColor(0x2A, 0x5B, 0xAA);
}
QColor PurpleColour() {
    return QColor(0x80, 0x00, 0x80);
}
QColor PanelTextWhite() {
    return QColor(255, 255, 255);
}
QColor PanelTextYellow() {
    return QColor(255, 255, 0);
}
QColor IndicatorRed() {
    return QColor(255, 0, 0);
}
QColor IndicatorYellow() {
    return QColor(255, 255, 0);
}

double ContrastRatio(const QColor& a, const QColor& b) {
    const double la = Luminance(a);
    const double lb = Luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QFont SansFont(int pixelSize, bool bold) {
    return MakeFont(
        {"MS Sans Serif", "Microsoft Sans Serif", "Liberation Sans", "Arimo", "DejaVu Sans"},
        pixelSize, bold);
}

QFont SerifFont(int pixelSize, bool bold) {
    QFont font =
        MakeFont({"Times New Roman", "Liberation Serif", "Tinos", "DejaVu Serif"}, pixelSize, bold);
    font.setStyleHint(QFont::Serif);
    return font;
}

QFont CompanyFont() {
    return MakeFont({"Microsoft Sans Serif", "Liberation Sans", "Arimo", "DejaVu Sans"}, 11, false);
}

}  // namespace razidoziv
