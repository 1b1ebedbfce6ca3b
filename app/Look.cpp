#include "Look.h"

#include <QFontDatabase>
#include <QString>
#include <QStringList>
#include <cmath>
#include <cstddef>

namespace razidoziv {

namespace {

// Families in order of preference: the designed face first, then faces of the same metrics.
const char* const SansWishes[] = {"MS Sans Serif", "Microsoft Sans Serif", "Liberation Sans",
                                  "Arimo", "DejaVu Sans"};
const char* const SerifWishes[] = {"Times New Roman", "Liberation Serif", "Tinos", "DejaVu Serif"};
const char* const CompanyWishes[] = {"Microsoft Sans Serif", "Liberation Sans", "Arimo",
                                     "DejaVu Sans"};
const char* const CjkWishes[] = {
    "WenQuanYi Micro Hei", "Noto Sans CJK SC", "Noto Sans CJK TC", "Droid Sans Fallback",
    "AR PL UMing TW",      "Microsoft YaHei",  "SimSun",           "PMingLiU"};

// A family name as the font database lists it, without the foundry some names carry.
QString PlainFamily(const QString& listed) {
    const qsizetype foundry = listed.indexOf(QLatin1String(" ["));
    return (foundry < 0 ? listed : listed.left(foundry)).toCaseFolded();
}

// The first wish the machine has, as the font database spells it; empty when it has none.
template <std::size_t N>
QString FirstInstalled(const char* const (&wishes)[N], const QStringList& installed) {
    for (const char* wish : wishes) {
        const QString folded = QString::fromLatin1(wish).toCaseFolded();
        for (const QString& listed : installed) {
            if (PlainFamily(listed) == folded) return QString::fromLatin1(wish);
        }
    }
    return {};
}

// Each font names one installed face and the CJK face that draws what it lacks. A family
// that is not installed costs a font matcher sort over every face on the machine each time
// Qt meets it, so the wishes are looked up once here; with none installed, all of them go to
// Qt as they are.
template <std::size_t N>
QStringList Resolve(const char* const (&wishes)[N], const QStringList& installed,
                    const QString& cjk) {
    QStringList families;
    const QString face = FirstInstalled(wishes, installed);
    if (face.isEmpty()) {
        for (const char* wish : wishes) families << QString::fromLatin1(wish);
    } else {
        families << face;
    }
    if (!cjk.isEmpty()) families << cjk;
    return families;
}

struct Families {
    QStringList sans;
    QStringList serif;
    QStringList company;
};

const Families& InstalledFamilies() {
    static const Families families = [] {
        const QStringList installed = QFontDatabase::families();
        const QString cjk = FirstInstalled(CjkWishes, installed);
        return Families{Resolve(SansWishes, installed, cjk), Resolve(SerifWishes, installed, cjk),
                        Resolve(CompanyWishes, installed, cjk)};
    }();
    return families;
}

QFont MakeFont(const QStringList& families, int pixelSize, bool bold, QFont::StyleHint hint) {
    QFont font;
    font.setFamilies(families);
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    font.setStyleHint(hint);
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
QColor HintBackground() {
    return QColor(0xFF, 0xFF, 0xE1);
}
QColor HintText() {
    return QColor(0, 0, 0);
}

double ContrastRatio(const QColor& a, const QColor& b) {
    const double la = Luminance(a);
    const double lb = Luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QFont SansFont(int pixelSize, bool bold) {
    return MakeFont(InstalledFamilies().sans, pixelSize, bold, QFont::SansSerif);
}

QFont SerifFont(int pixelSize, bool bold) {
    return MakeFont(InstalledFamilies().serif, pixelSize, bold, QFont::Serif);
}

QFont CompanyFont() {
    return MakeFont(InstalledFamilies().company, 11, false, QFont::SansSerif);
}

QFont HintFont() {
    return SansFont(12, false);
}

}  // namespace razidoziv
