#include "Module.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QShowEvent>
#include <QStyle>

#include "Accessibility.h"
#include "Clear.h"
#include "FixedWindow.h"
#include "Look.h"
#include "ScanPorts.h"
#include "SerialPort.h"
#include "ServiceRoute.h"
#include "Settings.h"
#include "Texts.h"
#include "Tone.h"

namespace razidoziv {

TfrmModule* frmModule = nullptr;

namespace {

QString Shown(const std::string& bytes) {
    return QString::fromStdString(DecodeText(bytes, LanguageIndex));
}

QString ShownText(TextId id) {
    return Shown(Text(id, LanguageIndex));
}

}  // namespace

TfrmModule::TfrmModule(QWidget* parent) : QWidget(parent, Qt::Window) {
    frmModule = this;
    InstallWindowAccessibility();
    CreateComponents();
    ConnectHandlers();
    new FixedWindowGuard(this);
    FormCreate();
    CentreOnScreen();
}

TfrmModule::~TfrmModule() {
    SetHourglass(false);
    if (frmModule == this) frmModule = nullptr;
}

void TfrmModule::FormCreate() {
    LoadSettings();
    // Title bar without Close (and without maximise): the operator ends the program with Exit.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint);
    scanned_ = {};
}

void TfrmModule::CentreOnScreen() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (screen == nullptr) return;
    // The frame is not known before the window manager has the window: the client area is
    // what is centred.
    setGeometry(
        QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, size(), screen->availableGeometry()));
}

// Captions of the current language; the indicator and the scanned module stay as they are.
void TfrmModule::FormShow() {
    setWindowTitle(ShownText(TextId::txtTitle));
    pnTELQUIN->setText(ShownText(TextId::txtCompany));
    pnMsg->setText(ShownText(TextId::txtScanFirst));
    pnMsg->SetHint({});
    pnSerial->setText(Shown(SerialPlaceholder(LanguageIndex)));
    pnVersion->setText(Shown(VersionPlaceholder(LanguageIndex)));
    pnCustomer->setText(Shown(CustomerPlaceholder(LanguageIndex)));
    btnScan->setText(ShownText(TextId::txtScanModule));
    btnClear->setText(ShownText(TextId::txtClearRegister));
    btnExit->setText(ShownText(TextId::txtExit));
    NameIndicator();
}

// A screen reader hears the indicator's state in the current language.
void TfrmModule::NameIndicator() {
    IndicatorState state = IndicatorState::Red;
    if (tmrBusy->isActive()) {
        state = IndicatorState::Blinking;
    } else if (shComm->BrushColor() == IndicatorYellow()) {
        state = IndicatorState::Yellow;
    }
    const QString name = IndicatorName(state, LanguageIndex);
    if (shComm->accessibleName() != name) shComm->setAccessibleName(name);
}

// A window shown again after being minimised is not shown anew: its captions stay.
void TfrmModule::showEvent(QShowEvent* event) {
    if (!event->spontaneous()) FormShow();
    QWidget::showEvent(event);
}

void TfrmModule::closeEvent(QCloseEvent* event) {
    if (!exitPressed_ || procedureRunning_) {
        event->ignore();
        return;
    }
    event->accept();
}

void TfrmModule::btnExitClick() {
    exitPressed_ = true;
    if (!close()) exitPressed_ = false;
}

void TfrmModule::RunProcedure(const std::function<void(ModuleView&)>& procedure) {
    // A click queued before the window went busy arrives while the procedure lets events run;
    // a second procedure must not start inside the first.
    if (procedureRunning_) return;
    struct Running {
        bool& flag;
        explicit Running(bool& f) : flag(f) { flag = true; }
        ~Running() { flag = false; }
    } running(procedureRunning_);
    procedure(*this);
}

// The window scans on its one port from the stored place, and stores a place a sweep found.
void TfrmModule::btnScanClick() {
    RunProcedure([this](ModuleView& view) {
        scanned_ = {};  // forgotten as the scan starts, as its panels are
        scanned_ = ProceduresThroughService(direct_)
                       ? ScanThroughService(view, ScanSettings, LanguageIndex)
                       : ScanModule(view, {ScanSettings, LanguageIndex, &CommPort});
        if (RememberFoundPlace(scanned_.finding, ScanSettings)) SaveScanSettings();
    });
}

void TfrmModule::btnClearClick() {
    RunProcedure([this](ModuleView& view) {
        lastClear_ = ProceduresThroughService(direct_)
                         ? ClearThroughService(view, scanned_, LanguageIndex)
                         : ClearCustomerRegister(
                               view, {scanned_, LanguageIndex, ProgramFace::Window, &CommPort});
    });
}

void TfrmModule::SwitchLanguage(int index, const char* name) {
    LanguageIndex = index;
    LanguageName = name;
    SaveLanguage();
    FormShow();
}

void TfrmModule::btnEngClick() {
    SwitchLanguage(LanguageEnglish, LanguageNames[LanguageEnglish]);
}

void TfrmModule::btnGBClick() {
    SwitchLanguage(LanguageChineseGB, LanguageNames[LanguageChineseGB]);
}

void TfrmModule::btnBIG5Click() {
    SwitchLanguage(LanguageChineseBIG5, LanguageNames[LanguageChineseBIG5]);
}

// The tag holds the blink phase, kept from one busy period to the next.
void TfrmModule::tmrBusyTimer() {
    if (tmrBusy->tag == 1) {
        tmrBusy->tag = 0;
        shComm->SetBrushColor(IndicatorYellow());
    } else {
        tmrBusy->tag = 1;
        shComm->SetBrushColor(IndicatorRed());
    }
}

void TfrmModule::SetBusy(bool on) {
    if (on) {
        tmrBusy->start();
        SetWindowEnabled(false);
    } else {
        SetWindowEnabled(true);
        tmrBusy->stop();
    }
    NameIndicator();
}

// The button that had the focus gets it back, so Enter works again after a procedure.
void TfrmModule::SetWindowEnabled(bool enabled) {
    if (!enabled && isEnabled()) focusBeforeDisable_ = focusWidget();
    setEnabled(enabled);
    if (enabled && focusBeforeDisable_) {
        focusBeforeDisable_->setFocus();
        focusBeforeDisable_ = nullptr;
    }
}

void TfrmModule::SetCaption(Panel panel, const std::string& text) {
    TPanel* target = pnMsg;
    if (panel == Panel::Serial) target = pnSerial;
    if (panel == Panel::Version) target = pnVersion;
    if (panel == Panel::Customer) target = pnCustomer;
    target->setText(Shown(text));
}

void TfrmModule::SetIndicator(IndicatorColour colour) {
    shComm->SetBrushColor(colour == IndicatorColour::Yellow ? IndicatorYellow() : IndicatorRed());
    NameIndicator();
}

void TfrmModule::SetHourglass(bool on) {
    if (on == hourglass_) return;
    hourglass_ = on;
    if (on) {
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    } else {
        QGuiApplication::restoreOverrideCursor();
    }
}

void TfrmModule::ProcessPendingEvents() {
    QCoreApplication::processEvents();
}

void TfrmModule::Tone(int frequencyHz, int durationMs) {
    razidoziv::Tone(frequencyHz, durationMs);
}

void TfrmModule::SetMsgHint(const std::string& text) {
    pnMsg->SetHint(QString::fromStdString(text));
}

}  // namespace razidoziv
