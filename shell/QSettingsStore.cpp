#include <QSettings>
#include <QStringList>
#include <QVariant>
#include <memory>
#include <utility>

#include "SettingsLocation.h"
#include "SettingsStore.h"

namespace razidoziv {

namespace {

// The key is one settings file; its values stand at the top level. The file keeps text only,
// so an integer is a text that reads as a 32-bit decimal number.
class QSettingsStore final : public SettingsStore {
  public:
    explicit QSettingsStore(std::unique_ptr<SettingsPlace> place) : place_(std::move(place)) {}

    bool Open(bool create) override {
        settings_ = place_->Open(create);
        return settings_ != nullptr;
    }

    bool ValueExists(const std::string& name) override { return settings_->contains(Key(name)); }

    bool ReadInteger(const std::string& name, int& value) override {
        const QVariant stored = settings_->value(Key(name));
        if (stored.typeId() == QMetaType::QStringList) return false;
        bool ok = false;
        const int number = stored.toString().trimmed().toInt(&ok, 10);
        if (ok) value = number;
        return ok;
    }

    bool ReadString(const std::string& name, std::string& value) override {
        const QVariant stored = settings_->value(Key(name));
        // Commas typed into the file without quotes make a list of what is one text; a list
        // with an element Qt wrote as @String(...) (one holding a zero) reads as a variant list.
        const bool list = stored.typeId() == QMetaType::QStringList ||
                          stored.typeId() == QMetaType::QVariantList;
        const QString text = list ? stored.toStringList().join(',') : stored.toString();
        // Half of a UTF-16 pair (only an escape such as \xd800 makes one) is no text: it would
        // read as "?" and be saved as nothing.
        if (!text.isValidUtf16()) return false;
        value = text.toStdString();
        return true;
    }

    bool WriteInteger(const std::string& name, int value) override {
        settings_->setValue(Key(name), value);
        return true;
    }

    bool WriteString(const std::string& name, const std::string& value) override {
        settings_->setValue(Key(name), QString::fromStdString(value));
        return true;
    }

    bool Close() override {
        settings_ = nullptr;
        return place_->Commit();
    }

  private:
    static QString Key(const std::string& name) { return QString::fromStdString(name); }

    std::unique_ptr<SettingsPlace> place_;
    QSettings* settings_ = nullptr;  // owned by the place while it is open
};

}  // namespace

std::unique_ptr<SettingsStore> MakeSystemSettingsStore(SettingsScope scope) {
    std::unique_ptr<SettingsPlace> place = MakeSettingsPlace(scope);
    if (!place) return nullptr;
    return std::make_unique<QSettingsStore>(std::move(place));
}

}  // namespace razidoziv
