#pragma once

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QString>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "LineTime.h"
#include "Module.h"
#include "PortFolder.h"
#include "ProgramStateGuard.h"
#include "PtyModule.h"
#include "RecordFolder.h"
#include "Settings.h"
#include "SettingsFolder.h"
#include "Texts.h"

namespace razidoziv::test {

// A window as the program opens it, with the machine-wide settings in a private folder and
// the serial ports in another (empty unless a test plugs a module in), the records of clears
// in a third.
class WindowTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_FALSE(settings.path().empty());
        ASSERT_FALSE(ports.path().empty());
        ASSERT_FALSE(records.path().empty());
        ResetProgramState();
        records.Use();
    }
    void TearDown() override {
        window.reset();
        ResetProgramState();
        if (module) module->Stop();
    }

    void Open() {
        window = std::make_unique<TfrmModule>();
        window->show();
        QCoreApplication::processEvents();
    }

    // The window's panels, each with a border and a centred text.
    std::vector<TPanel*> Panels() const {
        return {window->pnMsg, window->pnSerial, window->pnVersion, window->pnCustomer,
                window->pnTELQUIN};
    }

    // A language's text as the screen shows it.
    static QString Shown(const std::string& bytes, int language) {
        return QString::fromStdString(DecodeText(bytes, language));
    }
    static QString Shown(TextId id, int language) { return Shown(Text(id, language), language); }

    // A simulated module on a pseudo-terminal, linked as COM<port>; it answers by speed only.
    // The link's clock becomes a LineTime that waits on it, so a module slow to be scheduled
    // still answers in time.
    void PlugModule(int port) {
        sim::ModuleConfig config;
        config.compareSpeedOnly = true;
        module = std::make_unique<sim::PtyModule>(config);
        lineTime.emplace();
        lineTime->Watch(*module);
        std::string error;
        ASSERT_TRUE(module->Start(error)) << error;
        ASSERT_TRUE(module->LinkAs(ports.PortPath(port)));
    }

    SettingsFolder settings;
    PortFolder ports;
    RecordFolder records;
    std::unique_ptr<TfrmModule> window;
    std::optional<LineTime> lineTime;
    std::unique_ptr<sim::PtyModule> module;
};

}  // namespace razidoziv::test
