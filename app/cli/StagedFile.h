#pragma once

#include <QByteArray>
#include <QIODevice>
#include <QSaveFile>
#include <QString>
#include <QTemporaryFile>
#include <string>

namespace razidoziv::cli {

// A file written whole or not at all: into a file of its own beside the path, put in its place
// by Commit, over a file already there only when replace is asked for; dropped unless
// committed. The reasons say what failed, without the path.
class StagedFile {
  public:
    StagedFile(const QString& path, bool replace);

    QIODevice* Open(std::string& error);
    // Open, then the bytes.
    bool Write(const QByteArray& bytes, std::string& error);
    void Cancel();
    bool Commit(std::string& error);

  private:
    QFileDevice& File();

    QString path_;
    bool replace_;
    QSaveFile saved_;
    QTemporaryFile fresh_;
};

}  // namespace razidoziv::cli
