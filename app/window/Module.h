#pragma once

#include <QPointer>
#include <QPushButton>
#include <QWidget>
#include <functional>
#include <string>

#include "Clear.h"
#include "Controls.h"
#include "ModuleView.h"
#include "Scan.h"

namespace razidoziv {

// The program's one window: four panels and an indicator for the operator, Scan and Clear,
// Exit, and the three language buttons. The scan and the clear work on it through ModuleView.
class TfrmModule : public QWidget, public ModuleView {
    Q_OBJECT

  public:
    explicit TfrmModule(QWidget* parent = nullptr);
    ~TfrmModule() override;

    // Components, in declaration order.
    QPushButton* btnScan;
    TPanel* pnSerial;
    TPanel* pnVersion;
    QPushButton* btnClear;
    TPanel* pnMsg;
    TShape* shComm;
    TTimer* tmrBusy;
    QPushButton* btnExit;
    QPushButton* btnEng;
    QPushButton* btnGB;
    QPushButton* btnBIG5;
    TPanel* pnTELQUIN;
    TPanel* pnCustomer;

    // Event handlers.
    void btnScanClick();
    void FormCreate();
    void tmrBusyTimer();
    void btnClearClick();
    void btnExitClick();
    void btnEngClick();
    void btnGBClick();
    void btnBIG5Click();
    void FormShow();

    // Runs a procedure on the window, unless one is running; no close takes the window away
    // until it returns.
    void RunProcedure(const std::function<void(ModuleView&)>& procedure);
    bool ProcedureRunning() const { return procedureRunning_; }
    // True only after a scan read the module's serial number, version and customer register.
    bool ModuleReady() const { return scanned_.ready; }
    // What the last scan read and where; a Clear works on that module.
    const ModuleScan& Scanned() const { return scanned_; }
    // How the last Clear ended (its panels tell the operator); NoModule before any.
    WindowClearOutcome LastClear() const { return lastClear_; }
    // Whether the scan and the clear open the ports in the window even where razidozivd owns
    // them (razidoziv --direct); else they go through the service wherever it is on the bus.
    void SetDirect(bool direct) { direct_ = direct; }

    // ModuleView.
    void SetCaption(Panel panel, const std::string& text) override;
    void SetIndicator(IndicatorColour colour) override;
    void SetBusy(bool on) override;
    void SetWindowEnabled(bool enabled) override;
    void SetHourglass(bool on) override;
    void ProcessPendingEvents() override;
    void Tone(int frequencyHz, int durationMs) override;
    void SetMsgHint(const std::string& text) override;

  protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

  private:
    void CreateComponents();
    void ConnectHandlers();
    void SwitchLanguage(int index, const char* name);
    void NameIndicator();
    void CentreOnScreen();

    bool exitPressed_ = false;
    bool procedureRunning_ = false;
    bool hourglass_ = false;
    bool direct_ = false;
    QPointer<QWidget> focusBeforeDisable_;
    ModuleScan scanned_;
    WindowClearOutcome lastClear_ = WindowClearOutcome::NoModule;
};

// The window, while it exists.
extern TfrmModule* frmModule;

}  // namespace razidoziv
