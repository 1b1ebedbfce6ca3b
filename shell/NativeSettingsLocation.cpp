// Where the platform has stores of its own (the registry's HKEY_LOCAL_MACHINE and
// HKEY_CURRENT_USER), QSettings goes there by itself and nothing needs pointing.
#include "SettingsLocation.h"

namespace razidoziv {

namespace {

class NativeSettingsPlace final : public SettingsPlace {
  public:
    explicit NativeSettingsPlace(QSettings::Scope scope) : scope_(scope) {}

    QSettings* Open(bool create) override {
        settings_ =
            std::make_unique<QSettings>(QSettings::NativeFormat, scope_, "TELQUIN", "RaziDoziv");
        settings_->setFallbacksEnabled(false);
        if (!create && settings_->allKeys().isEmpty()) settings_.reset();
        return settings_.get();
    }

    bool Commit() override {
        if (!settings_) return false;
        settings_->sync();
        const bool stored = settings_->status() == QSettings::NoError;
        settings_.reset();
        return stored;
    }

  private:
    QSettings::Scope scope_;
    std::unique_ptr<QSettings> settings_;
};

}  // namespace

std::string SystemSettingsFolder() {
    return {};
}

std::string OperatorSettingsFolder() {
    return {};
}

std::unique_ptr<SettingsPlace> MakeSettingsPlace(SettingsScope scope) {
    return std::make_unique<NativeSettingsPlace>(
        scope == SettingsScope::Machine ? QSettings::SystemScope : QSettings::UserScope);
}

}  // namespace razidoziv
