// The record of clears on Windows: the machine-wide one in the common application data folder
// (%ProgramData%), an operator's own in their local application data folder, each under
// TELQUIN\RaziDoziv as the settings are.
#include <windows.h>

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

std::string RecordUserName() {
    wchar_t name[257] = {};
    DWORD size = 257;
    if (!GetUserNameW(name, &size)) return {};
    return QString::fromWCharArray(name).toStdString();
}

}  // namespace razidoziv
