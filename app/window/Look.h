#pragma once

#include <QColor>
#include <QFont>

namespace razidoziv {

// The window's colours: the classic desktop's named colours, chosen so that the white and
// yellow texts on them read with a contrast of at least 4.5:1.
QColor ActiveCaptionColour();  // clActiveCaption, behind the white message
QColor HighlightColour();      // clHighlight, behind the yellow values
QColor PurpleColour();         // clPurple, behind the company line
QColor PanelTextWhite();
QColor PanelTextYellow();
QColor IndicatorRed();
QColor IndicatorYellow();
// The hint under the message panel: black on the classic desktop's pale yellow (clInfoText on
// clInfoBk), whatever colours the desktop gives its own tooltips.
QColor HintBackground();
QColor HintText();

// Contrast ratio of two colours as WCAG defines it, from 1 to 21.
double ContrastRatio(const QColor& a, const QColor& b);

// The designed faces where the machine has them, else close ones; every font falls back to a
// CJK face so that the Chinese texts show.
QFont SansFont(int pixelSize, bool bold);   // "MS Sans Serif"
QFont SerifFont(int pixelSize, bool bold);  // "Times New Roman"
QFont CompanyFont();                        // "Microsoft Sans Serif", 11 px
QFont HintFont();                           // the sans face, 12 px, for the hint

}  // namespace razidoziv
