#include <QIcon>
#include <QPalette>
#include <QStyle>

#include "Look.h"
#include "Module.h"
#include "Pictures.h"

namespace razidoziv {

namespace {

constexpr int ClientWidth = 360;
constexpr int ClientHeight = 321;
constexpr int BusyIntervalMs = 200;
// Clear space between the message and the indicator.
constexpr int IndicatorGap = 2;

QPushButton* MakeButton(QWidget* parent, const QRect& geometry, const QFont& font,
                        const QIcon& picture, const QSize& pictureSize) {
    auto* button = new QPushButton(parent);
    button->setGeometry(geometry);
    button->setFont(font);
    button->setIcon(picture);
    button->setIconSize(pictureSize);
    // Enter presses the button that has the focus, as on the designed desktop.
    button->setAutoDefault(true);
    return button;
}

TPanel* MakeValuePanel(QWidget* parent, const QRect& geometry, const QFont& font) {
    auto* panel = new TPanel(parent, HighlightColour(), PanelTextYellow(), font, false);
    panel->setGeometry(geometry);
    return panel;
}

// Red caption on the English button while it takes input; greyed like the rest while not.
void MakeCaptionRed(QPushButton* button) {
    QPalette palette = button->palette();
    palette.setColor(QPalette::Active, QPalette::ButtonText, IndicatorRed());
    palette.setColor(QPalette::Inactive, QPalette::ButtonText, IndicatorRed());
    button->setPalette(palette);
}

}  // namespace

// Positions and sizes in client pixels at 96 dpi.
void TfrmModule::CreateComponents() {
    setFixedSize(ClientWidth, ClientHeight);
    setFont(SansFont(16, true));
    UseHintLook();

    const QFont buttonFont = SansFont(19, true);
    btnScan = MakeButton(this, {8, 78, 345, 51}, buttonFont, MagnifierPicture(), {16, 16});
    btnScan->setDefault(true);
    pnSerial = MakeValuePanel(this, {8, 48, 169, 28}, SansFont(16, true));
    pnVersion = MakeValuePanel(this, {184, 48, 169, 28}, SansFont(16, true));
    const QIcon module = ModulePicture();
    setWindowIcon(ProgramIcon(module));
    btnClear = MakeButton(this, {8, 168, 345, 57}, buttonFont, module, {32, 32});

    pnMsg = new TPanel(this, ActiveCaptionColour(), PanelTextWhite(), SansFont(16, true), true);
    pnMsg->setGeometry(8, 4, 345, 40);
    pnMsg->MarkAsStatusLine();
    shComm = new TShape(pnMsg, IndicatorRed());
    shComm->setGeometry(310, 8, 23, 20);
    pnMsg->ReserveRightFrom(shComm->x() - IndicatorGap);
    tmrBusy = new TTimer(this);
    tmrBusy->setInterval(BusyIntervalMs);

    btnExit = MakeButton(this, {8, 264, 345, 33}, font(), ClosePicture(*style()), {16, 16});
    btnEng = MakeButton(this, {7, 232, 114, 24}, SansFont(13, false), QIcon(), {});
    btnEng->setText(QStringLiteral("English"));
    MakeCaptionRed(btnEng);
    btnGB = MakeButton(this, {124, 232, 111, 24}, font(), SimplifiedPicture(), {34, 16});
    btnGB->setAccessibleName(QStringLiteral("簡体 Simplified Chinese"));
    btnBIG5 = MakeButton(this, {240, 232, 114, 24}, font(), TraditionalPicture(), {34, 16});
    btnBIG5->setAccessibleName(QStringLiteral("繁體 Traditional Chinese"));

    pnTELQUIN = new TPanel(this, PurpleColour(), PanelTextWhite(), CompanyFont(), false);
    pnTELQUIN->setGeometry(0, 301, 360, 21);
    pnCustomer = MakeValuePanel(this, {8, 136, 345, 28}, SerifFont(16, true));

    setTabOrder(btnScan, btnClear);
    setTabOrder(btnClear, btnExit);
    setTabOrder(btnExit, btnEng);
    setTabOrder(btnEng, btnGB);
    setTabOrder(btnGB, btnBIG5);
    // The message panel comes last, and only while it carries a hint.
    pnMsg->setFocusPolicy(Qt::TabFocus);
    setTabOrder(btnBIG5, pnMsg);
    pnMsg->setFocusPolicy(Qt::NoFocus);
    btnScan->setFocus();
}

void TfrmModule::ConnectHandlers() {
    connect(btnScan, &QPushButton::clicked, this, &TfrmModule::btnScanClick);
    connect(btnClear, &QPushButton::clicked, this, &TfrmModule::btnClearClick);
    connect(btnExit, &QPushButton::clicked, this, &TfrmModule::btnExitClick);
    connect(btnEng, &QPushButton::clicked, this, &TfrmModule::btnEngClick);
    connect(btnGB, &QPushButton::clicked, this, &TfrmModule::btnGBClick);
    connect(btnBIG5, &QPushButton::clicked, this, &TfrmModule::btnBIG5Click);
    connect(tmrBusy, &QTimer::timeout, this, &TfrmModule::tmrBusyTimer);
}

}  // namespace razidoziv
