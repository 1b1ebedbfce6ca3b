/*
 * Gathers a file's bytes under a temporary name in the target's directory, so that the target's
 * name shows them only after Commit. With replace_ the work is QSaveFile's, without it
 * QTemporaryFile's; both members are constructed, and File picks the one to open. Open or Write
 * comes first, then Commit.
 */
#include "StagedFile.h"

#include <QFileInfo>

namespace razidoziv::cli {

StagedFile::StagedFile(const QString& path, bool replace)
    : path_(path),
      replace_(replace),
      saved_(path),
      fresh_(QFileInfo(path).absolutePath() + QStringLiteral("/.") + QFileInfo(path).fileName() +
             QStringLiteral(".XXXXXX")) {}

QFileDevice& StagedFile::File() {
    return replace_ ? static_cast<QFileDevice&>(saved_) : fresh_;
}

QIODevice* StagedFile::Open(std::string& error) {
    QFileDevice& file = File();
    if (!file.open(QIODevice::WriteOnly)) {
        error = file.errorString().toStdString();
        return nullptr;
    }
    // QTemporaryFile creates its file for the owner alone; this widens it to 0644, the mode the
    // renamed file keeps.
    if (!replace_) {
        fresh_.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                              QFileDevice::ReadGroup | QFileDevice::ReadOther);
    }
    return &file;
}

bool StagedFile::Write(const QByteArray& bytes, std::string& error) {
    QIODevice* file = Open(error);
    if (file == nullptr) return false;
    if (file->write(bytes) == bytes.size()) return true;
    error = file->errorString().toStdString();
    Cancel();
    return false;
}

void StagedFile::Cancel() {
    if (replace_) saved_.cancelWriting();
}

bool StagedFile::Commit(std::string& error) {
    if (replace_) {
        if (saved_.commit()) return true;
        error = saved_.errorString().toStdString();
        return false;
    }
    // Never over a file that came there meanwhile.
    if (fresh_.flush() && fresh_.rename(path_)) {
        // Still marked temporary after the rename, the committed file would be deleted by the
        // destructor.
        fresh_.setAutoRemove(false);
        return true;
    }
    error = QFileInfo::exists(path_) ? std::string("the file exists")
                                     : fresh_.errorString().toStdString();
    return false;
}

}  // namespace razidoziv::cli
