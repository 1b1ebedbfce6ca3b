// A settings file on a POSIX system. QSettings would open whatever stands at the path (and
// wait forever on a FIFO there or at its lock), so it only ever sees a private copy; the file
// itself is read and replaced by the regular-file rules of PosixSettingsFile.
#include <QByteArray>
#include <QFile>
#include <QLockFile>
#include <QSaveFile>
#include <QStringList>
#include <QTemporaryDir>
#include <algorithm>
#include <filesystem>
#include <optional>
#include <utility>

#include "PosixSettingsFile.h"
#include "SettingsFileText.h"
#include "SettingsLocation.h"

namespace razidoziv {

namespace {

// Qt reads a few texts otherwise than it writes them back (a group named twice, or with a
// slash or an escape in its name; a quote left open; a key of slashes), and what it writes may
// read otherwise again once: so the copy is first written out in Qt's own form until that no
// longer changes it. A load, and a save, then see the file as a save would leave it, and a
// load after any save gives what the load before it gave. A key set and removed again makes Qt
// write it (with a sync between: one set and removed before a sync changes nothing). False
// when the copy does not make sense to Qt, or still changes after a few rounds.
bool WrittenOnce(const QString& file) {
    const QString mark = QStringLiteral("RaziDozivRewrite");
    QSettings settings(file, QSettings::IniFormat);
    if (settings.status() != QSettings::NoError) return false;
    settings.setValue(mark, 0);
    settings.sync();
    settings.remove(mark);
    settings.sync();
    return settings.status() == QSettings::NoError;
}

QByteArray Bytes(const QString& file) {
    QFile in(file);
    return in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray();
}

// A key with an empty part (a slash at either end, or two together): Qt loses values beside
// one when it writes the file back.
bool HoldsKeyWithAnEmptyPart(const QString& file) {
    const QSettings settings(file, QSettings::IniFormat);
    const QStringList keys = settings.allKeys();
    return std::any_of(keys.begin(), keys.end(), [](const QString& key) {
        return key.isEmpty() || key.startsWith(u'/') || key.endsWith(u'/') ||
               key.contains(QStringLiteral("//"));
    });
}

bool Rewritten(const QString& file) {
    if (HoldsKeyWithAnEmptyPart(file)) return false;
    constexpr int Rounds = 4;
    QByteArray before = Bytes(file);
    for (int round = 0; round < Rounds; ++round) {
        if (!WrittenOnce(file)) return false;
        QByteArray after = Bytes(file);
        if (after == before) return true;
        before = std::move(after);
    }
    return false;
}

class PosixSettingsPlace final : public SettingsPlace {
  public:
    explicit PosixSettingsPlace(std::string path) : path_(std::move(path)) {}

    QSettings* Open(bool create) override {
        settings_.reset();
        lock_.reset();
        return create ? OpenToWrite() : OpenToRead();
    }

    bool Commit() override;

  private:
    QSettings* OpenToRead();
    QSettings* OpenToWrite();
    bool TakeLock();
    QSettings* CopyIn(const std::string& bytes);

    std::string path_;
    std::string target_;  // where a save goes: the file, or the file its link leads to
    std::optional<QTemporaryDir> copy_;
    std::unique_ptr<QSettings> settings_;
    std::unique_ptr<QLockFile> lock_;
};

QSettings* PosixSettingsPlace::OpenToRead() {
    std::string bytes;
    if (ReadSettingsFile(path_, bytes) != SettingsFileState::Usable) return nullptr;
    return CopyIn(bytes);
}

QSettings* PosixSettingsPlace::OpenToWrite() {
    std::error_code error;
    std::filesystem::create_directories(std::filesystem::path(path_).parent_path(), error);
    if (error) return nullptr;
    target_ = SettingsSaveTarget(path_);
    if (target_.empty() || !TakeLock()) return nullptr;
    std::string bytes;
    // A damaged file (a device, too large) is not rewritten.
    if (ReadSettingsFile(target_, bytes) == SettingsFileState::Unusable) return nullptr;
    return CopyIn(bytes);
}

// The lock QSettings itself would take, so two programs saving at once do not lose values;
// anything but a regular file at its path is never opened.
bool PosixSettingsPlace::TakeLock() {
    const std::string lockPath = target_ + ".lock";
    if (!IsRegularOrMissing(lockPath)) return false;
    lock_ = std::make_unique<QLockFile>(QString::fromStdString(lockPath));
    return lock_->tryLock(1000);
}

QSettings* PosixSettingsPlace::CopyIn(const std::string& bytes) {
    // A file QSettings cannot make sense of, or one it would decode without bounds, is not read,
    // but a save may still replace it: with the values it writes alone, never with what
    // QSettings made of the rest of the file.
    if (HoldsValueNotText(bytes)) return lock_ ? CopyIn({}) : nullptr;
    copy_.emplace();
    if (!copy_->isValid()) return nullptr;
    const QString file = copy_->filePath("RaziDoziv.conf");
    QFile out(file);
    if (!out.open(QIODevice::WriteOnly) ||
        out.write(bytes.data(), static_cast<qint64>(bytes.size())) !=
            static_cast<qint64>(bytes.size())) {
        return nullptr;
    }
    out.close();
    if (Rewritten(file)) {
        settings_ = std::make_unique<QSettings>(file, QSettings::IniFormat);
        if (settings_->status() == QSettings::NoError) return settings_.get();
        settings_.reset();
    }
    return lock_ && !bytes.empty() ? CopyIn({}) : nullptr;
}

// The copy is written out, then put in place of the target in one rename.
bool PosixSettingsPlace::Commit() {
    if (!settings_ || !lock_) return false;
    settings_->sync();
    const bool written = settings_->status() != QSettings::AccessError;
    const QString copied = settings_->fileName();
    settings_.reset();
    QFile in(copied);
    if (!written || !in.open(QIODevice::ReadOnly)) return false;
    QSaveFile out(QString::fromStdString(target_));
    if (!IsRegularOrMissing(target_) || !out.open(QIODevice::WriteOnly)) return false;
    out.write(in.readAll());
    const bool stored = out.commit();
    lock_.reset();
    return stored;
}

}  // namespace

std::unique_ptr<SettingsPlace> MakeSettingsFilePlace(const std::string& path) {
    return std::make_unique<PosixSettingsPlace>(path);
}

}  // namespace razidoziv
