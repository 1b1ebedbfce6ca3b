// The record of clears on Windows: the machine-wide one in the common application data folder
// (%ProgramData%), an operator's own in their local application data folder, each under
// TELQUIN\RaziDoziv as the settings are.
#include <windows.h>

#include <QDir>
#include <QStandardPaths>
#include <QString>

#include "ClearRecordPlace.h"

namespace razidoziv {

namespace {

constexpr char ProgramFolder[] = "/TELQUIN/RaziDoziv";

std::string KnownFolder(const char* variable) {
    const QString folder = qEnvironmentVariable(variable);
    return folder.isEmpty() ? std::string() : folder.toStdString() + ProgramFolder;
}

}  // namespace

std::string SystemClearRecordFolder(RecordScope scope) {
    if (scope == RecordScope::Machine) return KnownFolder("ProgramData");
    const QString local = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    return local.isEmpty() ? KnownFolder("LOCALAPPDATA") : local.toStdString() + ProgramFolder;
}

// Each profile beside the running user's (C:\Users\*), at the place its local application data
// folder has by default.
std::vector<std::string> OperatorClearRecordFolders() {
    const QString profile = qEnvironmentVariable("USERPROFILE");
    std::vector<std::string> folders;
    if (profile.isEmpty()) return folders;
    QDir profiles(profile);
    if (!profiles.cdUp()) return folders;
    for (const QString& name : profiles.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        folders.push_back(profiles.filePath(name).toStdString() + "/AppData/Local" + ProgramFolder);
    }
    return folders;
}

std::string RecordUserName() {
    wchar_t name[257] = {};
    DWORD size = 257;
    if (!GetUserNameW(name, &size)) return {};
    return QString::fromWCharArray(name).toStdString();
}

}  // namespace razidoziv
